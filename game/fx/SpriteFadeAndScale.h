#pragma once
// A sprite that grows from nothing to its size while fading in from a transparent colour.
// The segment-end markers use it; it runs only when asked (AnimateSprite).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {

class SpriteFadeAndScale : public Component {
public:
    Ref<SpriteRenderer> Renderer;
    // Shapes both scale and fade over time 0..1; may overshoot 1 for a pop. Like a drawn curve it
    // holds its end value past 1, so the last step (timer a little over 1) lands on the full size.
    std::function<float(float)> Anim = [](float t) { return Clamp01(t); };
    float duration = 1;
    Vec3 defaultScale{1, 1, 1};
    Color transparent{0, 0, 0, 0};

    void AnimateSprite(float delay);

private:
    Routine FadeAndScale(float delay);
};

}  // namespace cb
