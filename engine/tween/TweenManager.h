#pragma once
// Owns every running tween of one world and advances them once a frame. The world that is
// running makes its manager the current one, which is what Tweens() returns to game code.
//
// Rules the game can lean on:
//  - tweens made during an update (in a callback) first move in the next update;
//  - a kill takes effect at once, also from inside a callback, and the killed tween never
//    calls its setter or OnComplete again;
//  - finished and killed tweens are dropped; their handles go inactive.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace cb {

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3> || std::is_same_v<T, Color>;

class TweenManager {
public:
    template <class T>
    using Getter = std::type_identity_t<std::function<T()>>;
    template <class T>
    using Setter = std::type_identity_t<std::function<void(T)>>;

    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager* Current();
    static void SetCurrent(TweenManager* manager);

    // Scaled time moves ordinary tweens; unscaled time moves the ones set to ignore the time scale.
    void Update(float scaledDt, float unscaledDt);

    // From the property's value when the tween starts (after its delay) to `end`.
    template <TweenValue T>
    Tween To(Getter<T> get, Setter<T> set, T end, float duration, const void* target = nullptr);
    // From `from` to `end`; `from` is written at once, as a tween that snaps to its start.
    template <TweenValue T>
    Tween FromTo(Setter<T> set, T from, T end, float duration, const void* target = nullptr);

    Sequence NewSequence(const void* target = nullptr);
    Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

    // Kills the tweens on `target`, and every sequence holding one, so nothing writes to an
    // object after it is gone. A null target matches nothing. Returns how many went.
    int Kill(const void* target);
    int KillAll();
    bool IsTweening(const void* target) const;
    // Tweens still waiting or playing at the top level (a sequence counts as one).
    std::size_t ActiveCount() const;

private:
    Tween Add(std::shared_ptr<detail::TweenCore> core);
    void Sweep();

    std::vector<std::shared_ptr<detail::TweenCore>> active_;
    std::vector<std::shared_ptr<detail::TweenCore>> pending_;  // made during an update
    bool updating_ = false;
};

// The current world's tween manager; with no world running, a spare one that nothing advances
// (so a stray call is harmless rather than a null dereference).
TweenManager& Tweens();

}  // namespace cb
