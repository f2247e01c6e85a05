#include "game/paint/AddTextWithParticle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"

namespace cb {

namespace {
// Moves a centre so that a box of half-size (hw, hh) around it lies inside the view, or is centred
// on the view where it is larger.
float KeepInside(float c, float half, float lo, float size) {
    if (2 * half >= size) return lo + size / 2;
    return std::clamp(c, lo + half, lo + size - half);
}
}  // namespace

void AddTextWithParticle::Start() { AssignRandomSprite(); }

void AddTextWithParticle::KeepInView() {
    const Camera* cam = Camera::main();
    if (!cam || !spriteRenderer) return;
    Bounds b = spriteRenderer->bounds();
    Rect view = cam->ViewRect();
    Vec3 p = gameObject()->position();
    Vec3 off = p - b.center;  // the sprite's pivot need not be its centre
    Vec3 c{KeepInside(b.center.x, b.extents.x, view.x, view.w), KeepInside(b.center.y, b.extents.y, view.y, view.h),
           b.center.z};
    gameObject()->SetPosition(c + off);
}

void AddTextWithParticle::AssignRandomSprite() {
    if (appreciativeTextSprite.empty() || !spriteRenderer) {
        Log::Warning("Praise text on '" + gameObject()->name + "' has no sprites or no renderer to show them");
        return;
    }
    int pick = Random::Range(0, int(appreciativeTextSprite.size()));
    Ref<SpriteRenderer> r = spriteRenderer;
    r->color.a = 1;
    r->sprite = appreciativeTextSprite[size_t(pick)];
    // Areas finish at their middle point, which may lie near the screen's edge: the whole word
    // starts on screen.
    KeepInView();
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
