#pragma once
// A UI rectangle placed in its parent's rectangle by anchors, as designers lay out screens:
// anchors are shares of the parent (0,0 = bottom-left), the pivot a share of this rectangle,
// anchoredPosition the pivot's offset from the anchor point and sizeDelta what the size adds to
// the anchors' span. Units are canvas units (reference pixels); y grows upwards. The object's
// localScale and localEulerAngles.z scale and turn the rectangle about its pivot.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class Canvas;

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    Affine2 Inverse() const;
    // The axis-aligned box around a rectangle after this map.
    Rect Bounds(const Rect& r) const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch over the whole parent with no margin.
    void Stretch();

    // This rectangle in its own space: origin at the pivot, canvas units.
    Rect rect() const;
    // Local space -> screen pixels with a bottom-left origin (the canvas's scale included).
    Affine2 LocalToScreen() const;
    // Axis-aligned box around the rectangle in screen pixels, top-left origin.
    Rect ScreenRect() const;
    // Whether a screen point (top-left origin) lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;
    // A screen point (top-left origin) in local space.
    Vec2 ScreenToLocal(Vec2 screen) const;

    Canvas* canvas() const;
    RectTransform* parentRect() const;

    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
