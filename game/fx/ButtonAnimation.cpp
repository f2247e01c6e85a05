/*
 * Builds a tween sequence on each enabling, whose steps run one after another on the object's
 * scale. The object is also the tweens' owner, which lets OnDestroy stop them all with one Kill.
 */
#include "game/fx/ButtonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace cb {

void ButtonAnimation::OnEnable() {
    Log::Info("Button Animation Causing Error");
    Ref<GameObject> self = gameObject();
    auto scaleTo = [self](Vec3 end, float seconds) {
        return Tweens().To<Vec3>([self] { return self ? self->localScale : Vec3{}; },
                                 [self](Vec3 v) {
                                     if (self) self->localScale = v;
                                 },
                                 end, seconds, self.get());
    };
    // The squash steps leave z at 0, which a flat UI element does not show.
    Sequence pop = Tweens().NewSequence(self.get());
    // With the default 0.22 s steps the pop lasts the delay plus 0.66 s, since the snap to
    // startPos takes no time.
    pop.AppendInterval(delay);
    pop.Append(scaleTo({startPos, startPos, startPos}, 0));
    pop.Append(scaleTo({animPos1.x, animPos1.y, 0}, animationDuration));
    pop.Append(scaleTo({animPos2.x, animPos2.y, 0}, animationDuration));
    pop.Append(scaleTo({startPos, startPos, startPos}, animationDuration));
}

void ButtonAnimation::OnDestroy() { Tweens().Kill(gameObject()); }

}  // namespace cb
