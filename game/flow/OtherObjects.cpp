/*
 * Joins the grouping manager's current group on each enabling, and tweens the alpha of each
 * renderer that is set up to 1.
 */
#include "game/flow/OtherObjects.h"

#include "engine/tween/TweenManager.h"
#include "game/flow/ObjectGroupingManager.h"

namespace cb {

namespace {
template <class R>
void FadeAlpha(R* r, float seconds) {
    // The renderer may go before the tween ends, so both callbacks reach it through this reference
    // and check it on each call.
    Ref<R> ref(r);
    Tweens()
        .To<float>([ref] { return ref ? ref->color.a : 1.f; },
                   [ref](float a) {
                       if (ref) ref->color.a = a;
                   },
                   1.f, seconds, r)
        .SetEase(Ease::Linear);
}
}  // namespace

void OtherObjects::OnEnable() {
    if (ObjectGroupingManager::Instance) ObjectGroupingManager::Instance->AddObjectToGroup(gameObject());
}

void OtherObjects::FadeIn() {
    if (objectSprite) FadeAlpha(objectSprite.get(), kFadeSeconds);
    if (objectMesh) FadeAlpha(objectMesh.get(), kFadeSeconds);
}

}  // namespace cb
