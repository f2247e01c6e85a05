/*
 * Moves the content by writing its anchoredPosition, from the pointer during a drag and from
 * velocity_ or a spring afterwards. Overshoot() reads the live transforms and returns the shift
 * that brings the content back in bounds, so callers must write a new position before asking.
 * LateUpdate also samples the drag's speed, which becomes the glide once OnEndDrag clears
 * dragging_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {

namespace {
// A critically damped spring towards target, as smooth scroll views settle.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime, x = omega * dt;
    // Approximates exp(-x), the decay of the spring over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that passes the target lands on it and stops.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows ever slower and stays below viewSize: 100 past the end of a 100 view gives about 35.5.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}
// A rectangle's corners in another rectangle's local space (both under one canvas).
Rect RectIn(const RectTransform& r, const RectTransform& space) {
    // Goes through screen pixels and back, so the canvas scale cancels out.
    return (space.LocalToScreen().Inverse() * r.LocalToScreen()).Bounds(r.rect());
}
}  // namespace

Vec2 ScrollRect::Overshoot() const {
    RectTransform* c = content.get();
    RectTransform* v = viewport.get() ? viewport.get() : gameObject()->GetComponent<RectTransform>();
    if (!c || !v) return {0, 0};
    Rect vr = v->rect();
    Rect cr = RectIn(*c, *v);
    Vec2 off{0, 0};
    auto axis = [](float vmin, float vsize, float cmin, float csize, bool topAligned) {
        float vmax = vmin + vsize, cmax = cmin + csize;
        // Content that fits has one resting place, against the top or the left edge.
        if (csize <= vsize) return topAligned ? vmax - cmax : vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        // A view from 0 to 100 with content from 20 to 220 gives -20.
        if (cmin > vmin) return vmin - cmin;
        return 0.0f;
    };
    if (vertical) off.y = axis(vr.y, vr.h, cr.y, cr.h, true);
    if (horizontal) off.x = axis(vr.x, vr.w, cr.x, cr.w, false);
    return off;
}

Vec2 ScrollRect::ScreenToCanvasDelta(Vec2 d) const {
    RectTransform* c = content.get();
    RectTransform* p = c ? c->parentRect() : nullptr;
    Affine2 m = p ? p->LocalToScreen() : Affine2{};
    float sx = std::fabs(m.a) > 1e-6f ? m.a : 1, sy = std::fabs(m.d) > 1e-6f ? m.d : 1;
    // At scale 2, a drag of 20 pixels down becomes -10 canvas units.
    return {d.x / sx, -d.y / sy};  // screen y grows down, canvas y up
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {0, 0};
    dragStartContent_ = content->anchoredPosition;
    dragStartPointer_ = e.position;
    lastPos_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c) return;
    Vec2 d = ScreenToCanvasDelta(e.position - dragStartPointer_);
    // Measured from the drag's start, so the rubber shift below does not pile up from event to
    // event.
    Vec2 pos = dragStartContent_ + Vec2{horizontal ? d.x : 0, vertical ? d.y : 0};
    c->anchoredPosition = pos;
    Vec2 off = Overshoot();
    if (clamped) {
        c->anchoredPosition = pos + off;
    } else if (off.x != 0 || off.y != 0) {
        RectTransform* v = viewport.get() ? viewport.get() : gameObject()->GetComponent<RectTransform>();
        Rect vr = v ? v->rect() : Rect{};
        // pos + off is the bound itself; with off -100 in a 100 view the content stays about 35.5
        // past it instead of 100.
        pos.x = pos.x + off.x - RubberDelta(off.x, vr.w);
        pos.y = pos.y + off.y - RubberDelta(off.y, vr.h);
        c->anchoredPosition = pos;
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    // EventSystem skips disabled components, so OnEndDrag may not arrive to clear this.
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = world().time.unscaledDeltaTime;
    // The drag speed below divides by dt, so an empty step must stop here.
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition;
    if (!dragging_) {
        Vec2 off = Overshoot();
        float* p[2] = {&pos.x, &pos.y};
        float* v[2] = {&velocity_.x, &velocity_.y};
        float o[2] = {off.x, off.y};
        for (int a = 0; a < 2; ++a) {
            if (!(a == 0 ? horizontal : vertical)) {
                *v[a] = 0;
                continue;
            }
            if (o[a] != 0 && !clamped) {
                *p[a] = SmoothDamp(*p[a], *p[a] + o[a], *v[a], elasticity, dt);
                if (std::fabs(*v[a]) < 1) *v[a] = 0;
            } else if (inertia) {
                *v[a] *= std::pow(decelerationRate, dt);
                // The pow keeps the slowdown independent of frame rate, 1000 falling to 135 in a
                // second at rate 0.135; as it only nears zero, speeds under 1 are cut.
                if (std::fabs(*v[a]) < 1) *v[a] = 0;
                *p[a] += *v[a] * dt;
            } else {
                *v[a] = 0;
            }
        }
        c->anchoredPosition = pos;
        if (clamped) {
            Vec2 off2 = Overshoot();
            if (off2.x != 0 || off2.y != 0) {
                c->anchoredPosition = pos + off2;
                velocity_ = {0, 0};
            }
        }
    } else if (inertia) {
        Vec2 nv = (pos - lastPos_) / dt;
        // Blends towards the newest speed, by a sixth at 60 frames per second, so one jerky frame
        // does not set the glide.
        velocity_ = velocity_ + (nv - velocity_) * std::min(1.0f, dt * 10);
    }
    lastPos_ = c->anchoredPosition;
}

}  // namespace cb
