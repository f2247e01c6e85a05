#pragma once
// The shared state behind a tween handle. Only the tween classes include this; game code holds
// handles, which point here weakly, so a handle outlives its tween without dangling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace cb {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

// Frame times summed in float land a hair short of a round duration; closer than this is "there".
constexpr double kTimeEpsilon = 1e-6;

struct TweenCore {
    virtual ~TweenCore() = default;

    // Settings, fixed once the tween starts.
    const void* target = nullptr;
    double duration = 0;
    double delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseCurve curve;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // Progress.
    bool killed = false;
    bool complete = false;
    bool started = false;  // start values taken
    bool delayDone = false;
    bool nested = false;  // owned by a sequence, no longer by the manager
    double delayElapsed = 0;
    double position = 0;  // time played since the delay, over all loops

    bool Alive() const { return !killed && !complete; }
    double FullDuration() const;
    float Eased(float t) const { return curve ? curve(t) : EaseValue(ease, t); }

    struct Playhead {
        int64_t loop;  // which loop the position falls in
        double local;  // time inside that loop, already turned around on yoyo's way back
    };
    Playhead Locate(double pos) const;

    // Take start values (the first time the tween plays) and write the value at pos.
    void GoTo(double pos);
    // Top-level step: delay, then play. Returns true once the tween is finished or was killed.
    bool Advance(double dt);
    void FireComplete();

    virtual void Startup() {}
    virtual void Apply(double pos) = 0;
    virtual bool Targets(const void* t) const { return target == t; }
};

// Nothing to write; used by delayed calls and sequence callbacks.
struct EmptyTween final : TweenCore {
    void Apply(double) override {}
};

template <class T>
struct PropertyTween final : TweenCore {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T from{}, to{};
    bool hasFrom = false;

    void Startup() override {
        if (!hasFrom && getter) from = getter();
    }
    void Apply(double pos) override {
        Playhead p = Locate(pos);
        float t = duration <= 0 ? 1.f : Eased(float(p.local / duration));
        if (setter) setter(Value(p.loop, t));
    }

private:
    T Value(int64_t loop, float t) const {
        if constexpr (std::is_same_v<T, int>) {
            int64_t a = from, b = to;
            if (loopType == LoopType::Incremental) {
                a += (b - from) * loop;
                b += (b - from) * loop;
            }
            int64_t v = a + std::llround(double(b - a) * t);
            return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        } else if constexpr (std::is_same_v<T, Color>) {
            Color a = from, b = to;
            if (loopType == LoopType::Incremental) {
                float k = float(loop);
                a = {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
                     from.a + (to.a - from.a) * k};
                b = {a.r + (to.r - from.r), a.g + (to.g - from.g), a.b + (to.b - from.b), a.a + (to.a - from.a)};
            }
            return Lerp(a, b, t);
        } else {
            T a = from, b = to;
            if (loopType == LoopType::Incremental) {
                T step = to - from;
                a = from + step * float(loop);
                b = a + step;
            }
            return a + (b - a) * t;
        }
    }
};

}  // namespace detail
}  // namespace cb
