// The rasteriser's runs that blend several pixels at once give what its pixel-by-pixel path gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "platform/assets/AssetBackends.h"

using namespace cb;

// A translucent flat triangle with no mask is blended a run at a time; with an Outside mask that
// marks nothing under it, the same triangle is blended pixel by pixel. Over a background of every
// kind of pixel (random premultiplied colours, opaque and not) both must match exactly, for the
// alphas at and next to the ends of the range.
TEST(Rasterizer, TranslucentFlatRunsMatchThePixelByPixelBlend) {
    const int W = 67, H = 40;
    std::mt19937 rng(5);
    std::vector<uint32_t> background(size_t(W) * H);
    for (uint32_t& p : background) {
        uint32_t a = rng() % 256, r = rng() % (a + 1), g = rng() % (a + 1), b = rng() % (a + 1);
        p = r | (g << 8) | (b << 16) | (a << 24);
    }
    RVert v0{1.3f, 0.2f, 0, 0}, v1{66.1f, 5.7f, 0, 0}, v2{20.4f, 39.6f, 0, 0};
    RVert m0{0, 0, 0, 0}, m1{1, 0, 0, 0}, m2{0, 1, 0, 0};  // a mask in a corner the triangle misses
    for (uint32_t alpha : {1u, 2u, 77u, 128u, 200u, 254u}) {
        SCOPED_TRACE(alpha);
        RPaint paint;
        paint.color = (alpha / 3) | ((alpha / 2) << 8) | (alpha << 16) | (alpha << 24);
        std::vector<uint32_t> runs = background, pixels = background;
        Rasterizer r;
        r.Begin(runs.data(), W, H);
        r.Triangle(v0, v1, v2, paint);
        r.Begin(pixels.data(), W, H);
        r.MaskTriangle(m0, m1, m2, nullptr, 0);
        paint.mask = RPaint::Outside;
        r.Triangle(v0, v1, v2, paint);
        r.ClearMask();
        EXPECT_EQ(runs, pixels);
        EXPECT_NE(runs, background);
    }
}

// A smoothed texture drawn enlarged, its coordinates running past every edge (so that rows
// start and end with samples clamped to the edge and read freely between), looks as the same
// texture grown by two copies of its edge texels all round and drawn two texels further in,
// where no sample reaches an edge; tinted or not.
TEST(Rasterizer, SmoothedSamplesAtTheTextureEdgeReadTheEdgeTexels) {
    const int W = 64, H = 50, pad = 2;
    std::mt19937 rng(11);
    Texture2D tex(16, 12), grown(16 + 2 * pad, 12 + 2 * pad);
    for (uint32_t& t : tex.pixels) {
        uint32_t a = rng() % 256;
        t = (rng() % (a + 1)) | ((rng() % (a + 1)) << 8) | ((rng() % (a + 1)) << 16) | (a << 24);
    }
    for (int y = 0; y < grown.height; ++y)
        for (int x = 0; x < grown.width; ++x)
            grown.SetPixel(x, y,
                           tex.GetPixel(std::clamp(x - pad, 0, tex.width - 1), std::clamp(y - pad, 0, tex.height - 1)));
    // A quad turned a little, so that both texel coordinates move along a row.
    RVert q[4] = {{3.3f, 2.1f, -1.5f, -1.0f},
                  {60.7f, 4.9f, 17.5f, -1.0f},
                  {58.2f, 47.9f, 17.5f, 13.0f},
                  {1.1f, 45.0f, -1.5f, 13.0f}};
    auto draw = [&](const Texture2D& t, float shift, uint32_t tint) {
        std::vector<uint32_t> frame(size_t(W) * H, 0xFF303030u);
        RPaint paint;
        paint.tex = &t;
        paint.bilinear = true;
        paint.color = tint;
        RVert v[4];
        for (int k = 0; k < 4; ++k) v[k] = {q[k].x, q[k].y, q[k].u + shift, q[k].v + shift};
        Rasterizer r;
        r.Begin(frame.data(), W, H);
        r.Triangle(v[0], v[1], v[2], paint);
        r.Triangle(v[0], v[2], v[3], paint);
        return frame;
    };
    for (uint32_t tint : {0xFFFFFFFFu, 0xC0806040u}) {
        SCOPED_TRACE(tint);
        std::vector<uint32_t> edge = draw(tex, 0, tint), inside = draw(grown, float(pad), tint);
        int worst = 0;
        for (size_t i = 0; i < edge.size(); ++i)
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((edge[i] >> s) & 255) - int((inside[i] >> s) & 255)));
        EXPECT_LE(worst, 2);
        EXPECT_NE(edge, std::vector<uint32_t>(edge.size(), 0xFF303030u));
    }
}

namespace {
// `tex` drawn as a quad turned by `turn` radians, `texelsPerPixel` texels a pixel, over grey;
// pixelByPixel: with a mask that marks nothing, which takes the sample-by-sample path.
std::vector<uint32_t> DrawQuad(const Texture2D& tex, MipChain* mips, float texelsPerPixel, float turn, bool bilinear,
                               uint32_t tint, int W, int H, bool pixelByPixel) {
    std::vector<uint32_t> frame(size_t(W) * H, 0xFF808080u);
    RPaint paint;
    paint.tex = &tex;
    paint.mips = mips;
    paint.bilinear = bilinear;
    paint.color = tint;
    float w = float(tex.width) / texelsPerPixel, h = float(tex.height) / texelsPerPixel;
    float c = std::cos(turn), s = std::sin(turn);
    auto at = [&](float x, float y, float u, float v) {
        return RVert{3.3f + x * c - y * s, 2.7f + x * s + y * c, u, v};
    };
    RVert a = at(0, 0, 0, 0), b = at(w, 0, float(tex.width), 0), d = at(w, h, float(tex.width), float(tex.height));
    RVert e = at(0, h, 0, float(tex.height));
    Rasterizer r;
    r.Begin(frame.data(), W, H);
    if (pixelByPixel) {
        r.MaskTriangle({-9, -9, 0, 0}, {-8, -9, 0, 0}, {-9, -8, 0, 0}, nullptr, 0);  // off the frame
        paint.mask = RPaint::Outside;
    }
    r.Triangle(a, b, d, paint);
    r.Triangle(a, d, e, paint);
    return frame;
}
}  // namespace

// A texture read through its chain reads a block of one colour from the chain's summary instead
// of its texels: drawn reduced and enlarged, plain and tinted, before and after texels change in
// a corner (one flat block turning mixed, a mixed one turning flat), it looks as the same texture
// drawn without a chain. The texture's sides are not whole blocks; a row of blocks is clear then
// translucent.
TEST(Rasterizer, FlatBlocksOfATextureLookAsItsTexels) {
    const int W = 90, H = 80;
    Texture2D tex(44, 37, 0xFF20A0F0u);
    std::mt19937 rng(3);
    for (int y = 0; y < tex.height; ++y)
        for (int x = 0; x < tex.width; ++x) {
            if (y >= 16 && y < 24 && x < 40) tex.SetPixel(x, y, x < 8 ? 0u : 0x80402010u);
            else if ((x / 8 + y / 8) % 2 || x >= 40) tex.SetPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
        }
    MipChain chain;
    chain.source = &tex;
    uint32_t tint = 0xFFFFFFFFu;
    // Slightly turned, so that rows do not start on texel edges; and straight, where a row's
    // cells of one value join.
    float turn = 0.03f;
    auto draw = [&](MipChain* mips, float texelsPerPixel, bool bilinear) {
        return DrawQuad(tex, mips, texelsPerPixel, turn, bilinear, tint, W, H, false);
    };
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step ? "after the change" : "before");
        chain.FindFlatRows(2);  // a first pass over part of the blocks: the rest read their texels
        EXPECT_EQ(draw(&chain, 1.3f, false), draw(nullptr, 1.3f, false));
        chain.FindFlatRows(100);
        for (float straight : {0.0f, 1.0f})
            for (uint32_t t : {0xFFFFFFFFu, 0xC0806040u}) {
                tint = t;
                turn = straight ? 0.0f : 0.03f;
                for (auto [texelsPerPixel, bilinear] :
                     {std::pair{1.3f, false}, std::pair{0.55f, true}, std::pair{0.93f, false}, std::pair{0.3f, true},
                      std::pair{0.93f, true}}) {
                    SCOPED_TRACE(testing::Message() << texelsPerPixel << " turn " << turn << " tint " << std::hex << t);
                    EXPECT_EQ(draw(&chain, texelsPerPixel, bilinear), draw(nullptr, texelsPerPixel, bilinear));
                }
            }
        tint = 0xFFFFFFFFu;
        turn = 0.03f;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) tex.SetPixel(x, y, x < 8 && x + y != 7 ? 0xFF0000FFu : 0xFF00FF00u);
        chain.Update({0, 0, 16, 8});
    }
}

// Shipped art (a pen, two icons: wide clear and opaque stretches, soft edges) drawn at the sizes
// the game draws it, straight and turned, plain and tinted, through its flat blocks and without,
// looks as the same art drawn sample by sample.
TEST(Rasterizer, ShippedArtLooksAsDrawnSampleBySample) {
    InstallAssetBackends();
    for (const char* file : {"Pens/0.png", "Icons/settings.png", "Icons/gallery.png"}) {
        auto art = ImageCodec::LoadFile(std::string(COLORBOOK_CONTENT_DIR) + "/" + file);
        ASSERT_TRUE(art) << file;
        Texture2D tex(art->width, art->height);
        for (size_t i = 0; i < tex.pixels.size(); ++i) tex.pixels[i] = PremultiplyTexel(art->pixels[i]);
        MipChain chain;
        chain.source = &tex;
        chain.FindFlatRows(1 << 20);
        for (auto [texelsPerPixel, bilinear] : {std::pair{0.43f, true}, std::pair{0.62f, true}, std::pair{0.93f, true},
                                                std::pair{0.5f, false}, std::pair{1.3f, false}})
            for (float turn : {0.0f, 0.3f})
                for (uint32_t tint : {0xFFFFFFFFu, 0xB0503020u}) {
                    SCOPED_TRACE(testing::Message()
                                 << file << " " << texelsPerPixel << " turn " << turn << " tint " << std::hex << tint);
                    int W = int(float(tex.width) / texelsPerPixel * 1.4f) + 8, H = W;
                    auto want = DrawQuad(tex, nullptr, texelsPerPixel, turn, bilinear, tint, W, H, true);
                    EXPECT_EQ(DrawQuad(tex, &chain, texelsPerPixel, turn, bilinear, tint, W, H, false), want);
                    EXPECT_EQ(DrawQuad(tex, nullptr, texelsPerPixel, turn, bilinear, tint, W, H, false), want);
                }
    }
}

// The mask is made by the first masked draw, at the frame's size: unmasked frames before it, a
// frame of another size, and a draw inside a mask nothing marked all come out as they should.
TEST(Rasterizer, AMaskMadeLateMasksAtTheFramesSize) {
    RPaint red;
    red.color = 0xFF0000FFu;
    auto count = [](const std::vector<uint32_t>& px) { return std::count(px.begin(), px.end(), 0xFF0000FFu); };
    Rasterizer r;
    for (int w : {40, 64}) {
        SCOPED_TRACE(w);
        const int h = 30;
        std::vector<uint32_t> px(size_t(w) * h, 0);
        RVert a{0, 0, 0, 0}, b{float(w), 0, 0, 0}, c{0, float(h), 0, 0}, d{float(w), float(h), 0, 0};
        r.Begin(px.data(), w, h);
        r.Triangle(a, b, c, red);  // unmasked, before any mask
        r.Triangle(b, d, c, red);
        EXPECT_EQ(count(px), w * h);
        std::fill(px.begin(), px.end(), 0u);
        r.Begin(px.data(), w, h);
        RPaint inside = red;
        inside.mask = RPaint::Inside;
        r.Triangle(a, b, c, inside);  // no mask anywhere: nothing is inside one
        EXPECT_EQ(count(px), 0);
        RVert half{float(w) / 2, 0, 0, 0}, halfDown{float(w) / 2, float(h), 0, 0};
        r.MaskTriangle(a, half, c, nullptr, 0);  // the left half
        r.MaskTriangle(half, halfDown, c, nullptr, 0);
        r.Triangle(a, b, c, inside);
        r.Triangle(b, d, c, inside);
        EXPECT_EQ(count(px), w / 2 * h);
        for (int y = 0; y < h; ++y) EXPECT_EQ(px[size_t(y) * w + w - 1], 0u) << y;
        r.ClearMask();
    }
}

// A call's triangles in one colour are put a row's joined runs at a time: a mesh of thin
// triangles side by side (a fan and a strip, one pair overlapping, one triangle flat, one index
// out of range), clipped, in opaque and translucent colours and as a texture of one value
// (tinted, reduced, enlarged), looks as each triangle drawn on its own.
TEST(Rasterizer, OneColourTrianglesOfACallLookAsDrawnOneByOne) {
    const int W = 71, H = 53;
    std::vector<RVert> v;
    std::vector<int> idx;
    v.push_back({35.2f, 26.7f, 0, 0});  // the fan's middle
    for (int k = 0; k <= 24; ++k) {
        float a = float(k) * 0.2618f;
        v.push_back({35.2f + 30.3f * std::cos(a), 26.7f + 24.1f * std::sin(a), 0, 0});
        if (k) idx.insert(idx.end(), {0, k, k + 1});
    }
    const int strip = int(v.size());
    for (int k = 0; k < 12; ++k) v.push_back({2.3f + 5.7f * float(k / 2), k % 2 ? 50.9f : 1.4f, 0, 0});
    for (int k = 0; k + 2 < 12; ++k) idx.insert(idx.end(), {strip + k, strip + k + 1, strip + k + 2});
    idx.insert(idx.end(), {strip, strip + 2, strip + 3});    // over two of the strip's
    idx.insert(idx.end(), {strip, strip + 2, strip + 4});    // no area
    idx.insert(idx.end(), {1, 2, int(v.size())});            // no such vertex
    for (RVert& p : v) p.u = p.x * 1.7f, p.v = p.y * 0.45f;  // both reduced and enlarged
    Texture2D tex(32, 32, 0xB0604020u);
    MipChain chain;
    chain.levels.push_back(tex);
    chain.Filled(0xB0604020u);
    std::vector<uint32_t> background(size_t(W) * H);
    std::mt19937 rng(7);
    for (uint32_t& p : background) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    auto draw = [&](const RPaint& paint, bool oneByOne) {
        std::vector<uint32_t> frame = background;
        Rasterizer r;
        r.Begin(frame.data(), W, H);
        r.SetClip(3, 2, 66, 50);
        if (!oneByOne) {
            r.Triangles(v.data(), int(v.size()), idx.data(), uint32_t(idx.size()), paint);
            return frame;
        }
        for (size_t k = 0; k + 2 < idx.size(); k += 3)
            if (idx[k + 2] < int(v.size()))
                r.Triangle(v[size_t(idx[k])], v[size_t(idx[k + 1])], v[size_t(idx[k + 2])], paint);
        return frame;
    };
    for (uint32_t color : {0xFF2080C0u, 0x80402010u, 0x01010101u, 0xC0806040u, 0xFFFFFFFFu})
        for (bool textured : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << color << (textured ? " textured" : ""));
            RPaint paint;
            paint.color = color;
            if (textured) {
                paint.tex = &chain.Level(0);
                paint.bilinear = true;
            }
            RPaint each = paint;  // the chain unknown: every sample read
            paint.mips = textured ? &chain : nullptr;
            std::vector<uint32_t> want = draw(each, true);
            EXPECT_EQ(draw(paint, false), want);
            EXPECT_NE(want, background);
        }
}
