#pragma once
// Easing curves for tweens. Each maps 0 to 0 and 1 to 1; what happens in between gives the feel.
#include <functional>

namespace cb {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// A tween that is never given an ease decelerates into its end value.
constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

// A designer-drawn curve in place of a named ease (t in 0..1, any output).
using EaseCurve = std::function<float(float)>;

}  // namespace cb
