/*
 * Maps a tween's linear progress to eased progress with closed formulas. An Out curve is its In
 * curve mirrored, 1 - f(1 - t), and an InOut curve puts a half-size copy in each half, meeting at
 * 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace cb {
namespace {
constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
    // Four parabolic hops of shrinking height, the usual bounce shape.
    constexpr float n = 7.5625f, d = 2.75f;
    // n is d squared, so this arc reaches exactly 1 at t = 1 / d.
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        // Centres t on the hop, whose lowest point is 0.75; both its edges come back to 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 1.f - t;
            return 1.f - 4.f * u * u * u;
        }
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25, OutBounce(0.5) is about 0.766, giving about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    return t;
}

}  // namespace cb
