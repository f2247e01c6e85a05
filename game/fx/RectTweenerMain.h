#pragma once
// Tweens a UI rectangle's position, rotation or scale each time its object is enabled, from a
// start value to a target, with the ease, delay and looping set on the scene object. Scene
// events fire when it is enabled, when the tween completes (never for an endless loop) and when
// it is disabled; disabling does not stop the tween.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace cb {

enum class TweenTypeMain { Position = 0, Rotation = 1, Scale = 2 };

// How a rotation tween reaches its target angles.
enum class RotateMode {
    Fast,           // the shorter way round on each axis
    FastBeyond360,  // through the angles as written, full turns included
    LocalAxisAdd,   // the target is added to the start
};

class RectTweenerMain : public Component {
public:
    TweenTypeMain tweenType = TweenTypeMain::Position;
    Ref<RectTransform> rectTransform;  // looked up when enabled
    Vec3 initialVector{1, 1, 1};
    Vec3 targetVector{1, 1, 1};
    RotateMode rotateMode = RotateMode::Fast;
    Ease easeType = kDefaultEase;
    float duration = 1;
    float delay = 0;
    bool loop = false;
    LoopType loopType = LoopType::Restart;
    std::vector<std::function<void()>> onEnable, onComplete, onDisable;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const void* TweenTarget() const;
    static void Fire(const std::vector<std::function<void()>>& event);
};

}  // namespace cb
