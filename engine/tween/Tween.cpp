/*
 * Holds the timing that plain tweens and sequences share, and the handle's setters. Advance uses
 * up the delay, moves position and calls GoTo, which takes start values on first use and then
 * applies the position; Apply implementations use Locate to split it into loop and local time.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace cb {
namespace detail {

double TweenCore::FullDuration() const {
    if (duration <= 0) return 0;  // a zero-length tween jumps to its end, even when looping
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

TweenCore::Playhead TweenCore::Locate(double pos) const {
    Playhead p{0, duration};
    if (duration > 0) {
        double full = FullDuration();
        if (pos >= full) {
            // The very end belongs to the last loop: with duration 2 and 3 loops, position 6 is
            // loop 2 at local time 2, not the start of a fourth loop.
            p = {int64_t(loops) - 1, duration};
        } else {
            p.loop = int64_t(std::floor(pos / duration));
            p.local = std::clamp(pos - double(p.loop) * duration, 0.0, duration);
        }
    } else {
        p.loop = 0;
    }
    // Odd loops run backwards: with duration 2, position 2.5 is 0.5 into loop 1 and becomes 1.5.
    if (loopType == LoopType::Yoyo && (p.loop % 2) == 1) p.local = duration - p.local;
    return p;
}

void TweenCore::GoTo(double pos) {
    if (!started) {
        started = true;
        Startup();
        // The getter called by Startup may have killed the tween.
        if (killed) return;
    }
    Apply(pos);
    if (killed || !onUpdate) return;
    auto fn = onUpdate;  // the callback may replace or clear it
    fn();
}

void TweenCore::FireComplete() {
    // Set before the callback runs, so the handle already reads as inactive inside it.
    complete = true;
    if (!onComplete) return;
    auto fn = onComplete;
    fn();
}

bool TweenCore::Advance(double dt) {
    if (!delayDone) {
        delayElapsed += dt;
        if (delayElapsed + kTimeEpsilon < delay) return false;
        // Time beyond the delay is played at once: a delay of 1 with 1.1 elapsed leaves 0.1.
        dt = std::max(0.0, delayElapsed - delay);
        delayDone = true;
    }
    double full = FullDuration();
    position = std::min(position + dt, full);
    if (full - position <= kTimeEpsilon) position = full;
    GoTo(position);
    if (killed) return true;
    if (position < full) return false;
    FireComplete();
    return true;
}

}  // namespace detail

bool Tween::IsActive() const {
    auto c = Lock();
    return c && c->Alive();
}

Tween& Tween::SetEase(Ease ease) {
    if (auto c = Lock()) {
        c->ease = ease;
        // Eased prefers a curve over the named ease, so an old curve would hide the new choice.
        c->curve = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    if (auto c = Lock()) c->curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto c = Lock();
    if (c && !c->delayDone && !c->nested) c->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    auto c = Lock();
    // Locked once nested, because the sequence has already measured the full duration.
    if (c && !c->started && !c->nested) {
        c->loops = count < 0 ? -1 : std::max(1, count);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto c = Lock()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto c = Lock()) c->target = target;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto c = Lock()) c->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto c = Lock()) c->onUpdate = std::move(fn);
    return *this;
}

void Tween::Kill() {
    // Only marks the core; its owner skips it from now on and the manager sweeps it later.
    if (auto c = Lock()) c->killed = true;
}

}  // namespace cb
