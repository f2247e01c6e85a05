#pragma once
// A vertical scroll view: dragging moves the content rectangle; let go, it glides on and slows
// down, and springs back inside its bounds. The content's anchoredPosition.y is the scroll
// position (0 = top, growing as the content moves up); game code reads and sets it directly.
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace cb {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // unset: this object's rectangle
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    float elasticity = 0.1f;          // seconds to spring back inside
    bool clamped = false;             // true: never goes past the ends

    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDisable() override;

private:
    // How far the content is outside its allowed range, canvas units (0 when inside).
    Vec2 Overshoot() const;
    Vec2 ScreenToCanvasDelta(Vec2 screenDelta) const;
    bool dragging_ = false;
    Vec2 velocity_{0, 0};
    Vec2 dragStartContent_{0, 0};
    Vec2 dragStartPointer_{0, 0};
    Vec2 lastPos_{0, 0};
};

}  // namespace cb
