#pragma once
// "Loading" with one to three dots that come and go, so the splash never looks stuck while it
// waits for the network and the consent service.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace cb {

class Text;

class LoaderDots : public Component {
public:
    Ref<Text> label;
    std::string word = "Loading";
    float step = 0.35f;  // seconds a dot count stays

    void Update() override;

private:
    float time_ = 0;
};

}  // namespace cb
