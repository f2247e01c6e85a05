#pragma once
// A panel that starts hidden: it switches its own object off on its first frame, so the scene
// can lay it out active and show it later.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace cb {

class ActivatePanel : public Component {
public:
    Ref<GameObject> FiftyPerPanel;  // kept for the scenes; nothing reads it
    int ShowOfferAt = 0;            // kept for the scenes; nothing reads it

    void Start() override { gameObject()->SetActive(false); }
};

}  // namespace cb
