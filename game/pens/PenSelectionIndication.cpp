/*
 * Blinks the button image from a coroutine that starts one fade at a time, rests, and then
 * launches the next round through PlayAnimation. Each fade is registered under this component,
 * which is how OnDisable can kill them together.
 */
#include "game/pens/PenSelectionIndication.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void PenSelectionIndication::OnEnable() {
    myImage = gameObject()->GetComponent<Image>();
    if (keys::PenSelectionIndication.Get() != 1) return;
    gameObject()->SetActive(true);
    StartCoroutine(Blink(true));
}

void PenSelectionIndication::OnDisable() { Tweens().Kill(this); }

void PenSelectionIndication::PlayAnimation() { StartCoroutine(Blink(false)); }

Routine PenSelectionIndication::Blink(bool afterSceneStart) {
    // Enabled with its scene: the level manager's first frame kills every tween, so start after it.
    if (afterSceneStart) co_await NextFrame{};
    // The fades capture this copy instead of the component, and check it on each call because the
    // image may be gone by then.
    Ref<Image> image = myImage;
    for (float alpha : {0.75f, 1.0f, 0.75f, 1.0f, 0.75f, 1.0f}) {
        if (image)
            Tweens().To<float>([image] { return image ? image->color.a : 0.0f; },
                               [image](float a) {
                                   if (image) image->color.a = a;
                               },
                               alpha, 0.1f, this);
        // As long as one fade, so the next starts from the alpha this one reached.
        co_await Seconds{0.1f};
    }
    co_await Seconds{5.0f};
    PlayAnimation();
}

}  // namespace cb
