// The outline band walks each piece's own share of the band instead of a box per piece; the
// look must not change. The reference below is the box-per-piece band it replaced, kept as it
// was, and both draw the outlines of shipped pictures at phone and tablet sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/format/PictureIO.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/LineMesh.h"
#include "engine/render/Rasterizer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineLine.h"

using namespace cb;

namespace {

uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    uint32_t inv = 255 - sa;
    uint32_t rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return s + (rb | (ag << 8));
}
uint32_t Scale(uint32_t c, uint32_t k) {
    uint32_t rb = (((c & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((c >> 8) & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The band as it was drawn before: every piece covers its whole padded box.
void ReferenceBand(std::vector<uint32_t>& px, int W, int H, const std::vector<Vec2>& pts, float hw, bool roundEnds,
                   uint32_t color) {
    int n = int(pts.size());
    std::vector<uint8_t> cover(size_t(W) * H, 0);
    float pad = hw + 1, outer = hw + 0.5f, outer2 = outer * outer, inner = hw - 0.5f;
    float inner2 = inner > 0 ? inner * inner : -1;
    auto piece = [&](Vec2 a, Vec2 b, bool squareA, bool squareB) {
        int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - pad)));
        int x1 = std::min(W, int(std::ceil(std::max(a.x, b.x) + pad)) + 1);
        int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - pad)));
        int y1 = std::min(H, int(std::ceil(std::max(a.y, b.y) + pad)) + 1);
        float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        float inv = len2 > 1e-12f ? 1 / len2 : 0, len = std::sqrt(len2), invLen = len > 0 ? 1 / len : 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float rx = float(x) + 0.5f - a.x, ry = float(y) + 0.5f - a.y;
                float t = (rx * dx + ry * dy) * inv, cov;
                if ((squareA && t < 0) || (squareB && t > 1)) {
                    float along = (t < 0 ? -t : t - 1) * len;
                    if (along > 0.5f) continue;
                    float perp = std::fabs(rx * dy - ry * dx) * invLen;
                    cov = std::min(Clamp01(outer - perp), 0.5f - along);
                } else {
                    float tc = Clamp01(t), qx = rx - dx * tc, qy = ry - dy * tc, d2 = qx * qx + qy * qy;
                    if (d2 >= outer2) continue;
                    cov = d2 <= inner2 ? 1.0f : outer - std::sqrt(d2);
                }
                uint8_t& c = cover[size_t(y) * W + x];
                c = std::max(c, uint8_t(Clamp01(cov) * 255.0f + 0.5f));
            }
    };
    if (n == 1) piece(pts[0], pts[0], false, false);
    for (int i = 0; i + 1 < n; ++i) piece(pts[i], pts[i + 1], !roundEnds && i == 0, !roundEnds && i + 2 == n);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t c = cover[i];
        if (!c) continue;
        px[i] = c == 255 && (color >> 24) == 255 ? color : Over(Scale(color, c + (c >> 7)), px[i]);
    }
}

struct Band {
    std::vector<Vec2> pts;
    float hw;
    bool roundEnds;
    uint32_t color;
};

// Draws the bands both ways on white and returns the largest difference in any channel; counts
// the pixels the bands changed.
int LargestDifference(const std::vector<Band>& bands, int W, int H, long* changed) {
    std::vector<uint32_t> ours(size_t(W) * H, 0xFFFFFFFFu), ref = ours;
    Rasterizer r;
    r.Begin(ours.data(), W, H);
    for (const Band& b : bands) {
        r.Polyline(b.pts.data(), int(b.pts.size()), b.hw, b.roundEnds, b.color);
        ReferenceBand(ref, W, H, b.pts, b.hw, b.roundEnds, b.color);
    }
    int worst = 0;
    *changed = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        *changed += ref[i] != 0xFFFFFFFFu;
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst, std::abs(int((ours[i] >> s) & 255) - int((ref[i] >> s) & 255)));
    }
    return worst;
}

// Every outline segment of a shipped picture as the tracing phase shows it whole, seen by the
// picture's painting camera on a W x H screen.
std::vector<Band> PictureBands(const std::string& resourcePath, int W, int H, uint32_t color) {
    PictureTemplate pic;
    PictureError err;
    EXPECT_TRUE(ReadPictureFile(PictureFilePath(COLORBOOK_CONTENT_DIR, resourcePath), pic, err)) << err.ToString();
    World world;
    float ppu = float(H) / (2 * pic.painter.orthographicSize);
    Vec2 cam{pic.painter.camPos.x, pic.painter.camPos.y};
    std::vector<Band> bands;
    for (const PicSegment& s : pic.segments) {
        std::vector<Vec3> cps;
        for (const PicVec2& p : s.points) cps.push_back({p.x, p.y, 0});
        GameObject* g = world.CreateObject("segment");
        auto* spline = g->AddComponent<Spline>(cps, s.closed);
        auto* line = g->AddComponent<LineMesh>();
        SetLineFromSpline(*line, *spline);
        Band b{{}, s.width * 0.5f * ppu, true, color};
        for (const Vec3& p : line->ClippedPoints())
            b.pts.push_back({float(W) * 0.5f + (p.x - cam.x) * ppu, float(H) * 0.5f - (p.y - cam.y) * ppu});
        bands.push_back(std::move(b));
    }
    return bands;
}

}  // namespace

TEST(OutlineBand, ShippedPicturesLookAsBeforeAtPhoneAndTabletSizes) {
    struct Case {
        const char* picture;
        int w, h;
        uint32_t color;
    } cases[] = {
        {"Categories/0/0", 540, 960, 0xFF000000u},
        {"Categories/0/0", 1536, 2048, 0xFF000000u},
        {"Categories/0/69", 1080, 1920, 0xFF000000u},
        {"Categories/2/5", 540, 960, 0xC0204080u},  // a soft colour blends over the paper
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
        long changed = 0;
        EXPECT_LE(LargestDifference(PictureBands(c.picture, c.w, c.h, c.color), c.w, c.h, &changed), 2);
        EXPECT_GT(changed, 1000);
    }
}

TEST(OutlineBand, CornersRetracesDotsAndSquareEndsLookAsBefore) {
    std::vector<Vec2> zigzag, retrace, sparse;
    for (int i = 0; i < 40; ++i) zigzag.push_back({20.0f + 4.3f * float(i), i % 2 ? 30.0f : 70.0f});
    for (int i = 0; i <= 60; ++i)
        retrace.push_back({40.0f + 2.0f * float(i < 30 ? i : 60 - i), 120.0f + 0.3f * float(i)});
    for (int i = 0; i < 12; ++i)
        sparse.push_back({100 + 60 * std::cos(0.9f * float(i)), 100 + 60 * std::sin(0.9f * float(i))});
    std::vector<Band> bands = {
        {zigzag, 3.6f, true, 0xFF000000u},
        {retrace, 5.0f, true, 0xFF101010u},
        {sparse, 2.2f, false, 0xFF303030u},
        {{{150.3f, 150.7f}}, 6.0f, true, 0x80000080u},                                // a dot
        {{{30, 180}, {30, 180}, {30.2f, 180}, {90, 181}}, 4.0f, false, 0xFF0000FFu},  // repeated points
        {{{10, 190}, {60, 195}}, 0.4f, true, 0xFF00FF00u},                            // thinner than a pixel
    };
    long changed = 0;
    EXPECT_LE(LargestDifference(bands, 220, 220, &changed), 2);
    EXPECT_GT(changed, 1000);
}

// Rows of a piece are covered four pixels at a time, the last four of a row reaching past its
// end: the bands of a shipped picture drawn whole, and again through clips three pixels wide
// (every row a single short four), are the same to the bit.
TEST(OutlineBand, FourPixelsAtATimeCoverAsOneAtATime) {
    const int W = 540, H = 960;
    for (uint32_t color : {0xFF000000u, 0xC0204080u}) {
        SCOPED_TRACE(color);
        std::vector<Band> bands = PictureBands("Categories/0/0", W, H, color);
        std::vector<uint32_t> whole(size_t(W) * H, 0xFFFFFFFFu), columns = whole;
        Rasterizer r;
        r.Begin(whole.data(), W, H);
        for (const Band& b : bands) r.Polyline(b.pts.data(), int(b.pts.size()), b.hw, b.roundEnds, b.color);
        r.Begin(columns.data(), W, H);
        for (int x = 0; x < W; x += 3) {
            r.SetClip(x, 0, x + 3, H);
            for (const Band& b : bands) r.Polyline(b.pts.data(), int(b.pts.size()), b.hw, b.roundEnds, b.color);
        }
        EXPECT_EQ(whole, columns);
        EXPECT_NE(whole, std::vector<uint32_t>(whole.size(), 0xFFFFFFFFu));
    }
}
