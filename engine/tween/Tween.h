#pragma once
// A handle to one tween. Cheap to copy and always safe to use: once the tween has finished or
// been killed (or its manager is gone) the setters do nothing and IsActive() is false.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace cb {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // Still waiting, playing or looping.
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseCurve curve);
    // Seconds before it starts; start values are read when the delay is over.
    Tween& SetDelay(float seconds);
    // count -1 loops forever; 0 and 1 both play once.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // true: runs on unscaled time, so a paused game (time scale 0) still animates it.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(const void* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);

    // Stops it where it is; OnComplete does not run.
    void Kill();

protected:
    std::shared_ptr<detail::TweenCore> Lock() const { return core_.lock(); }
    static std::shared_ptr<detail::TweenCore> CoreOf(const Tween& t) { return t.core_.lock(); }
    std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace cb
