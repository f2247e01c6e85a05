#pragma once
// The parts of one pen's body that take the paint colour (its tip, its band, ...).
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {

struct PenBodyColor {
    std::vector<Ref<SpriteRenderer>> penBodyParts;
};

}  // namespace cb
