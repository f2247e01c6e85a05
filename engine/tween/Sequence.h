#pragma once
// A timeline of tweens played as one. Append puts a tween after everything so far, Join starts it
// with the one added last, intervals and callbacks sit on the same timeline. The tweens placed in
// a sequence belong to it from then on: they play when the sequence reaches them and read their
// start values at that moment, so two appended moves of one property chain smoothly.
#include <functional>

#include "engine/tween/Tween.h"

namespace cb {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

    // Length of one loop so far.
    float Duration() const;
};

}  // namespace cb
