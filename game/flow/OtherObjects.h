#pragma once
// A scenery piece of a picture, shown when an outline segment or an area is completed.
// For now it only marks the piece; fading it in comes with the scenery grouping.
#include "engine/core/Component.h"

namespace cb {

class OtherObjects : public Component {
public:
    void FadeIn() {}
};

}  // namespace cb
