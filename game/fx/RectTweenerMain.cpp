/*
 * Each enable finds the rectangle, kills the tweens keyed on it, fires the enable events, writes
 * the start value and starts one new tween. The tween reads and writes the element through
 * captured Refs, which are tested on every call. Disabling only fires events, so a running tween
 * carries on until it ends, the next enable replaces it or the component is destroyed.
 */
#include "game/fx/RectTweenerMain.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace cb {

namespace {
// Folds the difference into -180..180 and adds it back to the start, so the result may lie outside
// 0..360. From 350 to 10 the difference is -340, which becomes 20, and the tween runs up to 370
// instead of turning back through 340 degrees.
float Shortest(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d;
}
}  // namespace

void RectTweenerMain::Fire(const std::vector<std::function<void()>>& event) {
    for (const auto& action : event)
        if (action) action();
}

// Tweens belong to the rectangle, as the screens kill them by it; an object without one keys
// them on itself.
const void* RectTweenerMain::TweenTarget() const {
    return rectTransform ? static_cast<const void*>(rectTransform.get()) : static_cast<const void*>(gameObject());
}

void RectTweenerMain::OnEnable() {
    // Must come before the kill, since TweenTarget() picks its key from this field.
    rectTransform = gameObject()->GetComponent<RectTransform>();
    // The tween of an earlier enable may still be running; left alive, it would write the same
    // property as the new one.
    Tweens().Kill(TweenTarget());
    Fire(onEnable);

    Ref<GameObject> self = gameObject();
    Ref<RectTransform> rt = rectTransform;
    Tween tween;
    switch (tweenType) {
        case TweenTypeMain::Position: {
            if (!rt) {
                Log::Warning("RectTweenerMain on " + gameObject()->Path() + ": no UI rectangle to move");
                return;
            }
            rt->anchoredPosition = initialVector.xy();
            tween = Tweens().To<Vec2>([rt] { return rt ? rt->anchoredPosition : Vec2{}; },
                                      [rt](Vec2 v) {
                                          if (rt) rt->anchoredPosition = v;
                                      },
                                      targetVector.xy(), duration, TweenTarget());
            break;
        }
        case TweenTypeMain::Rotation: {
            self->localEulerAngles = initialVector;
            // Fast replaces each axis by its nearest equivalent angle, and LocalAxisAdd counts the
            // target from the start. FastBeyond360 matches neither branch and keeps the target as
            // written, so 0 to 720 makes two full turns.
            Vec3 end = targetVector;
            if (rotateMode == RotateMode::Fast)
                end = {Shortest(initialVector.x, end.x), Shortest(initialVector.y, end.y),
                       Shortest(initialVector.z, end.z)};
            else if (rotateMode == RotateMode::LocalAxisAdd) end = initialVector + targetVector;
            tween = Tweens().To<Vec3>([self] { return self ? self->localEulerAngles : Vec3{}; },
                                      [self](Vec3 v) {
                                          if (self) self->localEulerAngles = v;
                                      },
                                      end, duration, TweenTarget());
            break;
        }
        case TweenTypeMain::Scale: {
            self->localScale = initialVector;
            tween = Tweens().To<Vec3>([self] { return self ? self->localScale : Vec3{}; },
                                      [self](Vec3 v) {
                                          if (self) self->localScale = v;
                                      },
                                      targetVector, duration, TweenTarget());
            break;
        }
        // An unknown type starts no tween, though the enable events have already fired.
        default: return;
    }
    tween.SetDelay(delay).SetEase(easeType).SetLoops(loop ? -1 : 1, loopType);
    // The callback holds a Ref rather than a bare this, so it can test whether the component still
    // exists when the tween completes.
    Ref<RectTweenerMain> me = this;
    tween.OnComplete([me] {
        if (me) Fire(me->onComplete);
    });
}

void RectTweenerMain::OnDisable() { Fire(onDisable); }

void RectTweenerMain::OnDestroy() { Tweens().Kill(TweenTarget()); }

}  // namespace cb
