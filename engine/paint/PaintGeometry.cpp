#include "engine/paint/PaintGeometry.h"

#include <algorithm>
#include <cmath>

namespace cb {

UvMap UvMap::FromBox(Vec2 lo, Vec2 hi) {
    UvMap m;
    float w = hi.x - lo.x, h = hi.y - lo.y;
    m.a = w > 1e-12f ? 1.0f / w : 0;
    m.d = h > 1e-12f ? 1.0f / h : 0;
    m.b = m.c = 0;
    m.tx = -lo.x * m.a;
    m.ty = -lo.y * m.d;
    return m;
}

UvMap UvMap::FromMesh(const Mesh& mesh) {
    Vec2 lo{0, 0}, hi{0, 0};
    if (!mesh.vertices.empty()) {
        lo = hi = mesh.vertices[0].xy();
        for (const Vec3& v : mesh.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
    }
    UvMap box = FromBox(lo, hi);
    if (mesh.uv.size() != mesh.vertices.size()) return box;

    // The largest triangle gives the best-conditioned solve of the affine map.
    int n = int(mesh.vertices.size());
    float bestArea = 0;
    int best = -1;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        float area = std::fabs(
            Cross(mesh.vertices[i1].xy() - mesh.vertices[i0].xy(), mesh.vertices[i2].xy() - mesh.vertices[i0].xy()));
        if (area > bestArea) bestArea = area, best = int(t);
    }
    if (best < 0 || !(bestArea > 1e-12f)) return box;
    int i0 = mesh.triangles[best], i1 = mesh.triangles[best + 1], i2 = mesh.triangles[best + 2];
    Vec2 p0 = mesh.vertices[i0].xy(), e1 = mesh.vertices[i1].xy() - p0, e2 = mesh.vertices[i2].xy() - p0;
    Vec2 q0 = mesh.uv[i0], f1 = mesh.uv[i1] - q0, f2 = mesh.uv[i2] - q0;
    // [f1 f2] = J [e1 e2]  =>  J = [f1 f2] [e1 e2]^-1
    float det = e1.x * e2.y - e2.x * e1.y;
    float i00 = e2.y / det, i01 = -e2.x / det, i10 = -e1.y / det, i11 = e1.x / det;
    UvMap m;
    m.a = f1.x * i00 + f2.x * i10;
    m.c = f1.x * i01 + f2.x * i11;
    m.b = f1.y * i00 + f2.y * i10;
    m.d = f1.y * i01 + f2.y * i11;
    m.tx = q0.x - (m.a * p0.x + m.c * p0.y);
    m.ty = q0.y - (m.b * p0.x + m.d * p0.y);
    if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return box;
    return m;
}

std::vector<uint8_t> RasterizeCoverage(const Mesh& mesh, const UvMap& map, int w, int h) {
    std::vector<uint8_t> mask(size_t(std::max(0, w)) * size_t(std::max(0, h)), 0);
    if (w > 0 && h > 0) RasterizeCoverageRows(mesh, map, w, h, 0, h, mask.data());
    return mask;
}

namespace {

// The texels of row y (centre cy) inside the triangle p (counter-clockwise, edges e), within
// [lo, hi]: along a row each edge's test changes its answer at most once, so the texels that pass
// all three are one run, its ends found by halving, edge by edge. Empty: lo > hi.
void RowRun(const Vec2 (&p)[3], const Vec2 (&e)[3], float cy, int& lo, int& hi) {
    // Edges are inclusive: a texel centre on an edge shared by two triangles is covered by
    // both, which a mask does not mind, and no seam opens between them.
    const float eps = -1e-4f;
    for (int k = 0; k < 3 && lo <= hi; ++k) {
        auto pass = [&](int x) { return Cross(e[k], Vec2{float(x) + 0.5f, cy} - p[k]) >= eps; };
        bool first = pass(lo), last = pass(hi);
        if (first && last) continue;
        if (!first && !last) {
            lo = hi + 1;
            return;
        }
        int in = first ? lo : hi, out = first ? hi : lo;  // pass(in), !pass(out)
        while (std::abs(out - in) > 1) {
            int mid = in + (out - in) / 2;
            (pass(mid) ? in : out) = mid;
        }
        (first ? hi : lo) = in;
    }
}

// The triangle's corners in texel space, counter-clockwise; false for bad indices or no area.
bool TexelTriangle(const Mesh& mesh, size_t t, const UvMap& map, int w, int h, Vec2 (&p)[3]) {
    const int n = int(mesh.vertices.size());
    int idx[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
    if (std::any_of(idx, idx + 3, [n](int i) { return i < 0 || i >= n; })) return false;
    for (int k = 0; k < 3; ++k) p[k] = UvToTexel(map(mesh.vertices[idx[k]].xy()), w, h);
    float area = Cross(p[1] - p[0], p[2] - p[0]);
    if (!(std::fabs(area) > 1e-12f)) return false;
    if (area < 0) std::swap(p[1], p[2]);
    return true;
}

}  // namespace

void RasterizeCoverageRows(const Mesh& mesh, const UvMap& map, int w, int h, int rowFrom, int rowTo, uint8_t* mask) {
    rowFrom = std::max(0, rowFrom);
    rowTo = std::min(h, rowTo);
    if (w <= 0 || rowFrom >= rowTo) return;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Vec2 p[3];
        if (!TexelTriangle(mesh, t, map, w, h, p)) continue;
        float minx = std::min({p[0].x, p[1].x, p[2].x}), maxx = std::max({p[0].x, p[1].x, p[2].x});
        float miny = std::min({p[0].y, p[1].y, p[2].y}), maxy = std::max({p[0].y, p[1].y, p[2].y});
        int x0 = std::max(0, int(std::floor(minx - 0.5f))), x1 = std::min(w - 1, int(std::ceil(maxx - 0.5f)));
        int y0 = std::max(rowFrom, int(std::floor(miny - 0.5f)));
        int y1 = std::min(rowTo - 1, int(std::ceil(maxy - 0.5f)));
        const Vec2 e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
        for (int y = y0; y <= y1; ++y) {
            int lo = x0, hi = x1;
            RowRun(p, e, float(y) + 0.5f, lo, hi);
            if (lo <= hi) std::fill_n(mask + size_t(y) * w + lo, hi - lo + 1, uint8_t(1));
        }
    }
}

}  // namespace cb
