#pragma once
// A settings switch drawn as one icon: the "off" icon fills in over the switch (its fill is
// what the gameplay screen tweens) and the "on" icon gives way by as much, so a switch never
// shows both at once, mid-change included.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace cb {

class SwitchIcon : public Component {
public:
    Ref<Image> onImage;   // filled from the top: what the "off" icon has not covered
    Ref<Image> offImage;  // filled from the bottom, 1 while the switch is off

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Match();
};

}  // namespace cb
