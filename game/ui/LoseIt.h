#pragma once
// The decline button of an offer that cannot be pressed at once: 1.5 s after the offer shows its
// image fades in over 0.5 s, and only then does the button take presses. Each showing starts with
// the button's input off and its image transparent.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace cb {

class LoseIt : public Component {
public:
    Ref<Image> LoseItImage;
    Ref<Button> LoseItButton;

    void OnEnable() override;

private:
    Routine Reveal();
};

}  // namespace cb
