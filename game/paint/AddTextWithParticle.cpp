#include "game/paint/AddTextWithParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"

namespace cb {

void AddTextWithParticle::Start() { AssignRandomSprite(); }

void AddTextWithParticle::AssignRandomSprite() {
    if (appreciativeTextSprite.empty() || !spriteRenderer) {
        Log::Warning("Praise text on '" + gameObject()->name + "' has no sprites or no renderer to show them");
        return;
    }
    int pick = Random::Range(0, int(appreciativeTextSprite.size()));
    Ref<SpriteRenderer> r = spriteRenderer;
    r->color.a = 1;
    r->sprite = appreciativeTextSprite[size_t(pick)];
    Tweens()
        .To<float>([r] { return r ? r->color.a : 0.0f; },
                   [r](float a) {
                       if (r) r->color.a = a;
                   },
                   0.0f, 1.75f, this)
        .SetEase(kDefaultEase);
    Ref<GameObject> self(gameObject());
    Tweens()
        .To<Vec3>([self] { return self ? self->position() : Vec3{}; },
                  [self](Vec3 p) {
                      if (self) self->SetPosition(p);
                  },
                  Vec3{0, 1, 0}, 4.75f, this)
        .SetEase(Ease::Linear);
}

void AddTextWithParticle::OnDestroy() { Tweens().Kill(this); }

}  // namespace cb
