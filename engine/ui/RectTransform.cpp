/*
 * Resolves anchors, pivot and parent chain into rectangles and screen maps. rect() gives the size
 * in local units and LocalToScreen() the placement; both recurse up to the root and nothing is
 * cached, so a changed field shows in the next call. The maps work with y upwards, and the methods
 * that take or return top-left screen coordinates flip y themselves.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace cb {

namespace {
float ScreenW() { return float(Screen::width() > 0 ? Screen::width() : 540); }
float ScreenH() { return float(Screen::height() > 0 ? Screen::height() : 960); }
Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
}  // namespace

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A zero scale leaves no inverse; the zero map then sends every point to 0,0 without dividing
    // by zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

RectTransform* RectTransform::parentRect() const {
    // Only the direct parent counts: if it has no RectTransform, this rectangle is laid out as a
    // root.
    GameObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta;
    if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && !parentRect()) {
        size = c->size();
    } else if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        // Anchors 0 to 1 in a parent 540 wide with sizeDelta -40 give a width of 500.
        size = {(anchorMax.x - anchorMin.x) * pr.w + sizeDelta.x, (anchorMax.y - anchorMin.y) * pr.h + sizeDelta.y};
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2 RectTransform::LocalToScreen() const {
    const GameObject* g = gameObject();
    RectTransform* p = parentRect();
    if (!p) {
        Affine2 m;
        if (Canvas* c = g->GetComponent<Canvas>()) {
            float s = c->scaleFactor();
            // Puts the canvas's bottom-left corner at pixel 0,0: at 1080 wide, scale 2 and pivot
            // 0.5, the origin is at 540 and the left edge at 540 - 270 * 2 = 0.
            m = Translate({pivot.x * ScreenW(), pivot.y * ScreenH()}) * Affine2{s, 0, 0, s, 0, 0};
        }
        return m;
    }
    Rect pr = p->rect();
    Vec2 amin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
    Vec2 amax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
    Vec2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x,
                  amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y};
    float rz = g->localEulerAngles.z * kDeg2Rad, cs = std::cos(rz), sn = std::sin(rz);
    Vec3 sc = g->localScale;
    // Local space has its origin at the pivot, so scaling and then turning leave the pivot at
    // pivotPos.
    Affine2 local{cs * sc.x, sn * sc.x, -sn * sc.y, cs * sc.y, pivotPos.x, pivotPos.y};
    return p->LocalToScreen() * local;
}

Rect Affine2::Bounds(const Rect& r) const {
    const Affine2& m = *this;
    Vec2 c[4] = {m({r.x, r.y}), m({r.x + r.w, r.y}), m({r.x, r.y + r.h}), m({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::ScreenRect() const {
    Rect b = LocalToScreen().Bounds(rect());
    // The top edge becomes the new y: on a screen 960 tall, a box at 100 and 50 high gives 810.
    return {b.x, ScreenH() - (b.y + b.h), b.w, b.h};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return LocalToScreen().Inverse()({screen.x, ScreenH() - screen.y});
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Rect r = rect();
    Vec2 l = ScreenToLocal(screen);
    // Testing in local space keeps the hit exact for turned rectangles; an empty one is never hit.
    return r.w > 0 && r.h > 0 && r.Contains(l);
}

void RectTransform::DumpInto(nlohmann::json& out) const {
    Rect r = ScreenRect();
    auto q = [](float v) { return std::round(v * 100) / 100; };
    out["rect"] = {q(r.x), q(r.y), q(r.w), q(r.h)};
}

}  // namespace cb
