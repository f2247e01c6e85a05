#include "platform/sdl/FeatheredBand.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

constexpr float kPi = 3.14159265f;
// Turns sharper than this get a round joint instead of a mitred one.
const float kSharpTurnCos = std::cos(40.0f * kPi / 180.0f);

SDL_Color Covered(uint32_t c, float k) {
    auto ch = [&](int shift) { return Uint8(std::lround(float((c >> shift) & 255) * k)); };
    return {ch(0), ch(8), ch(16), ch(24)};
}

Vec2 Dir(Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
    return {dx / l, dy / l};
}
Vec2 Normal(Vec2 d) { return {-d.y, d.x}; }

struct Builder {
    BandMesh& m;
    float ri, ro;  // full cover inside ri, none at ro
    SDL_Color in, none;

    int Vert(Vec2 p, SDL_Color c) {
        m.vertices.push_back({{p.x, p.y}, c, {0, 0}});
        return int(m.vertices.size()) - 1;
    }
    void Tri(int a, int b, int c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    int Segments(float sweep) const {
        int full = std::clamp(int(ro * 2) + 8, 12, 64);
        return std::max(2, int(std::ceil(float(full) * sweep / (2 * kPi))));
    }
    // A round piece around c from angle a0 over `sweep` radians.
    void Fan(Vec2 c, float a0, float sweep) {
        int segs = Segments(sweep);
        int centre = Vert(c, in), prevI = -1, prevO = -1;
        for (int k = 0; k <= segs; ++k) {
            float a = a0 + sweep * float(k) / float(segs);
            Vec2 d{std::cos(a), std::sin(a)};
            int vi = ri > 0 ? Vert({c.x + d.x * ri, c.y + d.y * ri}, in) : centre;
            int vo = Vert({c.x + d.x * ro, c.y + d.y * ro}, none);
            if (k > 0) {
                if (ri > 0) Tri(centre, prevI, vi);
                Quad(prevI, vi, vo, prevO);
            }
            prevI = vi;
            prevO = vo;
        }
    }
    // A cross-section of the band at p: four vertices from one side to the other; `zero` fades it
    // out entirely (a square end's last half pixel).
    int Section(Vec2 p, Vec2 n, float scale, bool zero) {
        SDL_Color c = zero ? none : in;
        float o = ro * scale, i = ri * scale;
        int first = Vert({p.x - n.x * o, p.y - n.y * o}, none);
        Vert({p.x - n.x * i, p.y - n.y * i}, c);
        Vert({p.x + n.x * i, p.y + n.y * i}, c);
        Vert({p.x + n.x * o, p.y + n.y * o}, none);
        return first;
    }
    void Join(int a, int b) {
        for (int k = 0; k < 3; ++k) Quad(a + k, a + k + 1, b + k + 1, b + k);
    }
    // One run of points without a sharp turn, q.size() >= 2.
    void Run(const std::vector<Vec2>& q, bool capStart, bool capEnd, bool roundEnds) {
        size_t m = q.size() - 1;
        Vec2 d0 = Dir(q[0], q[1]), dm = Dir(q[m - 1], q[m]);
        int prev = -1;
        if (capStart && !roundEnds) prev = Section({q[0].x - d0.x * 0.5f, q[0].y - d0.y * 0.5f}, Normal(d0), 1, true);
        for (size_t i = 0; i <= m; ++i) {
            Vec2 n;
            float scale = 1;
            if (i == 0) {
                n = Normal(d0);
            } else if (i == m) {
                n = Normal(dm);
            } else {
                Vec2 a = Normal(Dir(q[i - 1], q[i])), b = Normal(Dir(q[i], q[i + 1]));
                Vec2 s{a.x + b.x, a.y + b.y};
                float l = std::sqrt(s.x * s.x + s.y * s.y);
                n = l > 1e-6f ? Vec2{s.x / l, s.y / l} : b;
                scale = 1.0f / std::max(0.25f, n.x * b.x + n.y * b.y);
            }
            int cur = Section(q[i], n, scale, false);
            if (prev >= 0) Join(prev, cur);
            prev = cur;
        }
        if (capEnd && !roundEnds)
            Join(prev, Section({q[m].x + dm.x * 0.5f, q[m].y + dm.y * 0.5f}, Normal(dm), 1, true));
        if (capStart && roundEnds) {
            Vec2 n = Normal(d0);
            Fan(q[0], std::atan2(n.y, n.x), kPi);
        }
        if (capEnd && roundEnds) {
            Vec2 n = Normal(dm);
            Fan(q[m], std::atan2(-n.y, -n.x), kPi);
        }
    }
};

// Drops the points a band can do without: those within a twentieth of a pixel of the line
// between their neighbours kept (a curve sampled every pixel keeps a few in ten).
std::vector<Vec2> Simplified(const std::vector<Vec2>& q) {
    constexpr float kTolerance2 = 0.05f * 0.05f;
    constexpr size_t kLongest = 64;  // points a kept piece may stand for
    if (q.size() < 3) return q;
    std::vector<Vec2> out{q[0]};
    size_t anchor = 0;
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        Vec2 a = q[anchor], b = q[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        bool fits = l2 > 1e-12f && i + 1 - anchor <= kLongest;
        for (size_t k = anchor + 1; fits && k <= i; ++k) {
            float t = ((q[k].x - a.x) * dx + (q[k].y - a.y) * dy) / l2;
            float cross = (q[k].x - a.x) * dy - (q[k].y - a.y) * dx;
            fits = t >= 0 && t <= 1 && cross * cross <= kTolerance2 * l2;
        }
        if (fits) continue;
        out.push_back(q[i]);
        anchor = i;
    }
    out.push_back(q.back());
    return out;
}

}  // namespace

void AppendFeatheredBand(const Vec2* pts, int n, float hw, bool roundEnds, uint32_t color, BandMesh& out) {
    if (n <= 0 || !(hw > 0) || hw > 1e5f || (color >> 24) == 0) return;
    std::vector<Vec2> q;
    q.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Vec2 p = pts[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f) return;
        if (!q.empty() && std::fabs(p.x - q.back().x) < 1e-3f && std::fabs(p.y - q.back().y) < 1e-3f) continue;
        q.push_back(p);
    }
    q = Simplified(q);
    float ri = std::max(0.0f, hw - 0.5f);
    Builder b{out, ri, hw + 0.5f, Covered(color, std::clamp(hw + 0.5f - ri, 0.0f, 1.0f)), {0, 0, 0, 0}};
    if (q.size() == 1) {
        b.Fan(q[0], 0, 2 * kPi);
        return;
    }
    // Runs split at sharp turns, each turn a round joint.
    std::vector<Vec2> run{q[0]};
    bool first = true;
    for (size_t i = 1; i < q.size(); ++i) {
        run.push_back(q[i]);
        if (i + 1 == q.size()) break;
        Vec2 a = Dir(q[i - 1], q[i]), c = Dir(q[i], q[i + 1]);
        if (a.x * c.x + a.y * c.y >= kSharpTurnCos) continue;
        b.Run(run, first, false, roundEnds);
        b.Fan(q[i], 0, 2 * kPi);
        run.assign(1, q[i]);
        first = false;
    }
    b.Run(run, first, true, roundEnds);
}

}  // namespace cb
