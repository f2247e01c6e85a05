/*
 * Derives the canvas scale from the real screen and the reference resolution; RectTransform uses
 * both it and the size to place root rectangles.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace cb {

float Canvas::scaleFactor() const {
    float w = float(Screen::width() > 0 ? Screen::width() : 540);
    float h = float(Screen::height() > 0 ? Screen::height() : 960);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float m = Clamp01(matchWidthOrHeight);
    // A 1080x960 screen against 540x960 gives logs 1 and 0, so match 0.5 yields 2^0.5, about 1.41.
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    float w = float(Screen::width() > 0 ? Screen::width() : 540);
    float h = float(Screen::height() > 0 ? Screen::height() : 960);
    return {w / s, h / s};
}

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace cb
