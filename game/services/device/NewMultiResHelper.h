#pragma once
// Places and scales an object (or a UI element) by screen class once, when it starts. A value of
// exactly 0 keeps what the object already has.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace cb {

class RectTransform;

class NewMultiResHelper : public Component {
public:
    float posX = 0, posY = 0, scaleX = 0, scaleY = 0;          // iphone6
    float posTX = 0, posTY = 0, scaleTX = 0, scaleTY = 0;      // tab
    float pos14X = 0, pos14Y = 0, scale14X = 0, scale14Y = 0;  // iphonex
    Ref<RectTransform> myRect;                                 // taken when created; unset for objects outside the UI

    void Awake() override;
    void Start() override;
};

// The same for two classes only: tall phones keep the scene's values. Outside the UI the stored
// position is used as it is, 0 included, and z goes to 0.
class FixResolutionIOS : public Component {
public:
    float posX = 0, posY = 0, scaleX = 0, scaleY = 0;      // iphone6
    float posTX = 0, posTY = 0, scaleTX = 0, scaleTY = 0;  // tab
    Ref<RectTransform> myRect;

    void Awake() override;
    void Start() override;
};

}  // namespace cb
