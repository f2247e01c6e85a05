#include "game/fx/scaleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace cb {

void scaleEffect::OnEnable() {
    Ref<GameObject> self = gameObject();
    restScale_ = self->localScale;
    pulsing_ = true;
    Vec3 s = restScale_;
    Tweens()
        .To<Vec3>([self] { return self ? self->localScale : Vec3{}; },
                  [self](Vec3 v) {
                      if (self) self->localScale = v;
                  },
                  Vec3{s.x - RangeEffect, s.y - RangeEffect, 0}, Time, this)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
}

void scaleEffect::OnDisable() {
    // A pulse left running would fight the next one, and the next enable would take a half-way
    // scale for the rest size: stop it and put the element back at rest.
    if (!pulsing_) return;
    pulsing_ = false;
    Tweens().Kill(this);
    if (gameObject()) gameObject()->localScale = restScale_;
}

}  // namespace cb
