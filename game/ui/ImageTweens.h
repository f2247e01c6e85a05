#pragma once
// Tweens on UI images that may go before the tween ends.
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace cb {

// The image's fill amount to `to` over `seconds`; the tween's target is the image.
inline Tween FillTo(const Ref<Image>& image, float to, float seconds) {
    Ref<Image> img = image;
    return Tweens().To<float>([img] { return img ? img->fillAmount : 0.0f; },
                              [img](float v) {
                                  if (img) img->fillAmount = v;
                              },
                              to, seconds, img.get());
}

}  // namespace cb
