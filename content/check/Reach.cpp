#include "content/check/Reach.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cb {

namespace {

struct Grid {
    int side = 0;
    double x0 = 0, y0 = 0, tw = 0, th = 0;  // texel size in world units
    double X(int i) const { return x0 + (i + 0.5) * tw; }
    double Y(int j) const { return y0 + (j + 0.5) * th; }
};

// Marks the texels whose centre lies inside (or on the edge of) a triangle.
void Rasterise(const PicMesh& m, const Grid& g, std::vector<uint8_t>& inside) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        PicVec2 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        if (area == 0) continue;
        if (area < 0) std::swap(b, c);
        double lx = std::min({a.x, b.x, c.x}), hx = std::max({a.x, b.x, c.x});
        double ly = std::min({a.y, b.y, c.y}), hy = std::max({a.y, b.y, c.y});
        int i0 = std::max(0, int(std::floor((lx - g.x0) / g.tw - 0.5))),
            i1 = std::min(g.side - 1, int(std::ceil((hx - g.x0) / g.tw)));
        int j0 = std::max(0, int(std::floor((ly - g.y0) / g.th - 0.5))),
            j1 = std::min(g.side - 1, int(std::ceil((hy - g.y0) / g.th)));
        auto edge = [](PicVec2 p, PicVec2 q, double x, double y) {
            return (double(q.x) - p.x) * (y - p.y) - (double(q.y) - p.y) * (x - p.x);
        };
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                double x = g.X(i), y = g.Y(j);
                if (edge(a, b, x, y) >= 0 && edge(b, c, x, y) >= 0 && edge(c, a, x, y) >= 0)
                    inside[size_t(j) * g.side + i] = 1;
            }
    }
}

// The counted texel at or next to the middle point, or -1.
long StartTexel(const PicArea& a, const Grid& g, const std::vector<uint8_t>& inside) {
    int ci = std::clamp(int((a.MidPoint.x - g.x0) / g.tw), 0, g.side - 1);
    int cj = std::clamp(int((a.MidPoint.y - g.y0) / g.th), 0, g.side - 1);
    for (int r = 0; r <= 2; ++r)
        for (int j = std::max(0, cj - r); j <= std::min(g.side - 1, cj + r); ++j)
            for (int i = std::max(0, ci - r); i <= std::min(g.side - 1, ci + r); ++i)
                if (inside[size_t(j) * g.side + i]) return long(j) * g.side + i;
    return -1;
}

// Grows `on` over the counted texels a pen moving in small steps can stand on, from `todo`.
void Flood(const Grid& g, const std::vector<uint8_t>& inside, std::vector<uint8_t>& on, std::vector<long> todo) {
    while (!todo.empty()) {
        long k = todo.back();
        todo.pop_back();
        int i = int(k % g.side), j = int(k / g.side);
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                int x = i + di, y = j + dj;
                if (x < 0 || y < 0 || x >= g.side || y >= g.side) continue;
                size_t n = size_t(y) * g.side + x;
                if (inside[n] && !on[n]) {
                    on[n] = 1;
                    todo.push_back(long(n));
                }
            }
    }
}

// Whether a texel the pen cannot stand on lies within the brush's radius of one it can.
bool WithinBrush(const Grid& g, const std::vector<uint8_t>& on, int i, int j, double r) {
    int ri = int(std::ceil(r / g.tw)), rj = int(std::ceil(r / g.th));
    for (int y = std::max(0, j - rj); y <= std::min(g.side - 1, j + rj); ++y) {
        double dy = (y - j) * g.th;
        for (int x = std::max(0, i - ri); x <= std::min(g.side - 1, i + ri); ++x) {
            double dx = (x - i) * g.tw;
            if (on[size_t(y) * g.side + x] && dx * dx + dy * dy <= r * r) return true;
        }
    }
    return false;
}

}  // namespace

AreaReach MeasureReach(const PicArea& a, int side, double brushRadius) {
    AreaReach out;
    const PicMesh& m = a.mesh;
    if (m.vertices.empty() || m.indices.size() < 3 || side < 1) return out;
    float lx = m.vertices[0].x, hx = lx, ly = m.vertices[0].y, hy = ly;
    for (const PicVec2& v : m.vertices) {
        lx = std::min(lx, v.x), hx = std::max(hx, v.x);
        ly = std::min(ly, v.y), hy = std::max(hy, v.y);
    }
    if (!(hx > lx) || !(hy > ly)) return out;
    Grid g{side, lx, ly, (double(hx) - lx) / side, (double(hy) - ly) / side};
    std::vector<uint8_t> inside(size_t(side) * side, 0);
    Rasterise(m, g, inside);
    for (uint8_t v : inside) out.counted += v;
    if (a.makeFreeSquare) {
        out.reached = out.counted;  // the pen goes anywhere in the rectangle
        return out;
    }
    long start = StartTexel(a, g, inside);
    if (start < 0) {
        out.startInside = false;
        return out;
    }
    // The brush paints what lies within its radius of the pen, and where that is inside the area
    // the pen can step there too: across a gap narrower than the radius, into the next island.
    std::vector<uint8_t> on(inside.size(), 0);
    on[size_t(start)] = 1;
    std::vector<long> seeds{start};
    while (!seeds.empty()) {
        Flood(g, inside, on, std::move(seeds));
        seeds.clear();
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                size_t k = size_t(j) * side + i;
                if (inside[k] && !on[k] && WithinBrush(g, on, i, j, brushRadius)) seeds.push_back(long(k));
            }
        for (long k : seeds) on[size_t(k)] = 1;
    }
    for (size_t k = 0; k < on.size(); ++k) out.reached += on[k];
    return out;
}

}  // namespace cb
