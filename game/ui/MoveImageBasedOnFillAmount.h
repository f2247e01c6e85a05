#pragma once
// A marker that rides along a filled image: at fill 0 it sits at minPosition, at fill 1 (or
// more) at maxPosition.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace cb {

class MoveImageBasedOnFillAmount : public Component {
public:
    Ref<Image> sourceImage;
    Ref<RectTransform> targetImage;
    Vec2 minPosition{0, 0};
    Vec2 maxPosition{0, 0};

    void Update() override;
};

}  // namespace cb
