#pragma once
// The highlight on the play screen's pen button: while a newly granted pen waits to be seen
// ("PenSelectionIndication" 1) it blinks three times (six 0.1 s fades between 0.75 and full
// opacity) every 5.6 s for as long as it lives. Opening the pen panel clears the key and hides it.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace cb {

class PenSelectionIndication : public Component {
public:
    Ref<Image> myImage;

    void OnEnable() override;
    void OnDisable() override;

    // One blink, then the next one 5 s after its last fade.
    void PlayAnimation();

private:
    // The rhythm is a routine, so a scene's start-up kill of every tween stops at most one fade.
    Routine Blink(bool afterSceneStart);
};

}  // namespace cb
