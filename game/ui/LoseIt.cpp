/*
 * Each enabling locks the button and hides its image, then Reveal waits, fades the image in and
 * unlocks the button when the tween completes.
 */
#include "game/ui/LoseIt.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace cb {

void LoseIt::OnEnable() {
    // An offer shown a second time waits again, whatever its button was left at.
    if (LoseItButton) LoseItButton->interactable = false;
    if (LoseItImage) LoseItImage->color.a = 0;
    StartCoroutine(Reveal());
}

Routine LoseIt::Reveal() {
    co_await Seconds{1.5f};
    // With no image there is no fade to complete, so the button stays locked.
    if (!LoseItImage) co_return;
    // OnEnable has already set the alpha to 0, so activating the object shows nothing before the
    // fade.
    LoseItImage->gameObject()->SetActive(true);
    Ref<Image> image = LoseItImage;
    Ref<Button> button = LoseItButton;
    Tweens()
        .To<float>([image] { return image ? image->color.a : 0.0f; },
                   [image](float a) {
                       if (image) image->color.a = a;
                   },
                   1.0f, 0.5f, image.get())
        .SetEase(Ease::Linear)
        .OnComplete([button] {
            if (button) button->interactable = true;
        });
}

}  // namespace cb
