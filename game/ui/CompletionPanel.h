#pragma once
// Fades the completion screen in (and out when it goes) and moves the image of the finished
// picture to its place on it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cb {

class CompletionPanel : public Component {
public:
    std::vector<Ref<Image>> CompleteScreenObject;
    Ref<RectTransform> rawImage;
    std::vector<Ref<Text>> text;
    // Parts of the play screen the completion screen takes the place of: hidden while it shows,
    // so none of their texts stands over its own during the fade; shown again when it goes.
    std::vector<Ref<GameObject>> replacedPlayParts;

    // Where the finished picture goes unless its area painter says otherwise.
    static constexpr Vec2 kCenter{-16.09f, 61.79001f};
    static constexpr float kCenterScale = 1.5f;

    void OnEnable() override;
    void OnDisable() override;

    void FadingCompleteScreen(float fadingValue, float timeToFade);
    void MoveRawImgToCenter();

private:
    std::vector<Ref<GameObject>> hidden_;
};

}  // namespace cb
