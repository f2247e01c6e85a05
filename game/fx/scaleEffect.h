#pragma once
// An endless gentle pulse: the element shrinks by RangeEffect and grows back every Time seconds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class scaleEffect : public Component {
public:
    float RangeEffect = 0.05f;
    float Time = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 restScale_{1, 1, 1};
    bool pulsing_ = false;
};

}  // namespace cb
