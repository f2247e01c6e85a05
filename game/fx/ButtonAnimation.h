#pragma once
// A button's squash-and-stretch pop each time it is enabled: after `delay` it snaps to the
// uniform scale `startPos`, then squashes to animPos1, stretches to animPos2 and settles back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class ButtonAnimation : public Component {
public:
    float startPos = 1;
    float delay = 0;
    Vec2 animPos1{1, 1};
    Vec2 animPos2{1, 1};
    float animationDuration = 0.22f;

    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace cb
