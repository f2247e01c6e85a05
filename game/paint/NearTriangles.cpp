/*
 * Indexes triangles by grid cell, so a query walks one short list. Build turns each triangle's
 * grown bounds into a range of cells, then packs the lists end to end in one array, with start_
 * marking where each begins. Inside and Closest need a successful Build, a cell within the grid
 * and the same unchanged mesh, because the lists hold offsets and not vertices.
 */
#include "game/paint/NearTriangles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/paint/PaintColors.h"

namespace cb {
namespace {

constexpr size_t kMaxEntries = size_t(4) << 20;  // 16 MB of lists at most

struct Span {
    int lo = 0, hi = -1;
};

// The cells along one axis whose centres can lie within [from, to].
Span CellsOver(float from, float to, float origin, float size, int count) {
    // Clamping before the cast keeps far values within int. The limits still lie outside the grid
    // after the one-cell widening below, so a triangle wholly to one side gets an empty span.
    auto cell = [&](float v) { return int(std::clamp(v, -2.0f, float(count) + 1)); };
    Span s;
    // Cell c has its centre at origin + (c + 0.5) * size, hence the half. With origin 0 and size
    // 1, bounds 2.2 to 3.1 give cells 0 to 4, including the spare cell at each end.
    s.lo = std::max(0, cell(std::floor((from - origin) / size - 0.5f)) - 1);
    s.hi = std::min(count - 1, cell(std::ceil((to - origin) / size - 0.5f)) + 1);
    return s;
}

// The z comparison is exact, so a slightly tilted mesh is refused.
bool Flat(const Mesh& mesh) {
    for (const Vec3& v : mesh.vertices)
        if (v.z != mesh.vertices.front().z || !std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    return !mesh.vertices.empty();
}

bool Usable(const Mesh& mesh, size_t t) {
    const size_t n = mesh.vertices.size();
    for (size_t k = 0; k < 3; ++k)
        if (mesh.triangles[t + k] < 0 || size_t(mesh.triangles[t + k]) >= n) return false;
    return true;
}

}  // namespace

bool NearTriangles::Build(const Mesh& mesh, Vec3 lo, float cx, float cy, int cols, int rows, float reach) {
    start_.clear();
    triangles_.clear();
    // The negated comparisons turn away NaN as well as sizes out of range.
    if (!Flat(mesh) || cols <= 0 || rows <= 0 || !(cx > 0) || !(cy > 0) || !(reach >= 0)) return false;
    struct Box {
        uint32_t t;
        Span c, r;
    };
    std::vector<Box> boxes;
    size_t entries = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        if (!Usable(mesh, t)) continue;
        const Vec3 &a = mesh.vertices[size_t(mesh.triangles[t])], &b = mesh.vertices[size_t(mesh.triangles[t + 1])],
                   &c = mesh.vertices[size_t(mesh.triangles[t + 2])];
        Box box{uint32_t(t),
                CellsOver(std::min({a.x, b.x, c.x}) - reach, std::max({a.x, b.x, c.x}) + reach, lo.x, cx, cols),
                CellsOver(std::min({a.y, b.y, c.y}) - reach, std::max({a.y, b.y, c.y}) + reach, lo.y, cy, rows)};
        if (box.c.lo > box.c.hi || box.r.lo > box.r.hi) continue;
        entries += size_t(box.c.hi - box.c.lo + 1) * size_t(box.r.hi - box.r.lo + 1);
        // Stopping here, before either list is allocated, bounds the memory and leaves both empty.
        if (entries > kMaxEntries) return false;
        boxes.push_back(box);
    }
    if (boxes.empty()) return false;
    // Counted, then filled in the mesh's order.
    start_.assign(size_t(cols) * size_t(rows) + 1, 0);
    for (const Box& b : boxes)
        for (int r = b.r.lo; r <= b.r.hi; ++r)
            for (int c = b.c.lo; c <= b.c.hi; ++c) ++start_[size_t(r) * size_t(cols) + size_t(c) + 1];
    // Counts were stored one slot late, so the running sum yields the starts: 2, 0 and 3 entries
    // become 0, 2, 2, 5.
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    triangles_.resize(entries);
    // A separate write cursor per cell, since start_ must keep the beginnings for the queries.
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (const Box& b : boxes)
        for (int r = b.r.lo; r <= b.r.hi; ++r)
            for (int c = b.c.lo; c <= b.c.hi; ++c) triangles_[fill[size_t(r) * size_t(cols) + size_t(c)]++] = b.t;
    return true;
}

bool NearTriangles::Inside(const Mesh& mesh, int cell, Vec3 p) const {
    for (uint32_t k = start_[size_t(cell)]; k < start_[size_t(cell) + 1]; ++k) {
        const int* i = &mesh.triangles[triangles_[k]];
        if (PaintColors::IsPointInTriangle(p, mesh.vertices[size_t(i[0])], mesh.vertices[size_t(i[1])],
                                           mesh.vertices[size_t(i[2])]))
            return true;
    }
    return false;
}

std::optional<Vec3> NearTriangles::Closest(const Mesh& mesh, int cell, Vec3 p) const {
    std::optional<Vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (uint32_t k = start_[size_t(cell)]; k < start_[size_t(cell) + 1]; ++k) {
        const int* i = &mesh.triangles[triangles_[k]];
        Vec3 c = PaintColors::ClosestPointOnTriangle(p, mesh.vertices[size_t(i[0])], mesh.vertices[size_t(i[1])],
                                                     mesh.vertices[size_t(i[2])]);
        float d = Distance(p, c);
        // On a tie the earlier triangle wins.
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace cb
