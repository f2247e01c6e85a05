/*
 * Turns a polyline in local space into the band that is drawn. Path closes the loop when asked,
 * ClippedPoints walks that path by length and keeps the stretch between the clip shares, and Emit
 * maps the kept points to the view. bounds ignores the clip, so the box stays the same while the
 * line is being revealed.
 */
#include "engine/render/LineMesh.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace cb {

namespace {
std::vector<Vec3> Path(const LineMesh& l) {
    std::vector<Vec3> p = l.points;
    if (l.closed && p.size() > 2) p.push_back(p.front());
    return p;
}
}  // namespace

float LineMesh::Length() const {
    auto p = Path(*this);
    float len = 0;
    for (size_t i = 1; i < p.size(); ++i) len += Distance(p[i - 1], p[i]);
    return len;
}

std::vector<Vec3> LineMesh::ClippedPoints() const {
    auto p = Path(*this);
    std::vector<Vec3> out;
    if (p.empty()) return out;
    float from = Clamp01(std::min(clipFrom, clipTo)), to = Clamp01(std::max(clipFrom, clipTo));
    if (clipTo <= clipFrom) return out;
    if (p.size() == 1) return p;
    float total = Length();
    if (total <= 0) return {p.front()};
    // Shares become lengths along the path. With points at x = 0, 4 and 10 and a clip of 0.25 to
    // 0.5, a is 2.5 and b is 5, so the result is x = 2.5, 4, 5.
    float a = from * total, b = to * total, run = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        float seg = Distance(p[i - 1], p[i]);
        float s0 = run, s1 = run + seg;
        run = s1;
        // Skipping zero-length segments also keeps the divisions by seg below valid.
        if (s1 < a || seg <= 0) continue;
        if (out.empty()) out.push_back(Lerp(p[i - 1], p[i], Clamp01((a - s0) / seg)));
        if (s1 >= b) {
            out.push_back(Lerp(p[i - 1], p[i], Clamp01((b - s0) / seg)));
            break;
        }
        out.push_back(p[i]);
    }
    return out;
}

Bounds LineMesh::bounds() const {
    const GameObject* g = gameObject();
    if (points.empty()) return {g->position(), {0, 0, 0}};
    Mat4 m = g->LocalToWorld();
    Bounds b{m.MultiplyPoint(points[0]), {0, 0, 0}};
    for (auto& p : points) b.Encapsulate(m.MultiplyPoint(p));
    Vec3 s = g->lossyScale();
    // Same scale rule as the half width in Emit, so the box grows with the drawn band.
    float pad = width * 0.5f * std::max(std::fabs(s.x), std::fabs(s.y));
    b.extents += Vec3{pad, pad, 0};
    return b;
}

void LineMesh::Emit(DrawList& out, const DrawView& view) const {
    if (color.a <= 0) return;
    auto pts = ClippedPoints();
    if (pts.empty()) return;
    const GameObject* g = gameObject();
    Mat4 M = g->LocalToWorld();
    Vec3 sc = g->lossyScale();
    float hw = width * 0.5f * std::max(std::fabs(sc.x), std::fabs(sc.y)) * view.ppu;
    Vec2* sp = out.Band(PremultiplyColor(color), pts.size(), hw, roundEnds);
    for (size_t k = 0; k < pts.size(); ++k) sp[k] = view(M.MultiplyPoint(pts[k]));
}

void LineMesh::DumpInto(nlohmann::json& out) const { out["clip"] = {clipFrom, clipTo}; }

}  // namespace cb
