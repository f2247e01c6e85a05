#pragma once
// A table of preview sprites, indexed by picture id.
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace cb {

struct CharacterImg {
    std::vector<std::shared_ptr<Sprite>> charImage;
};

}  // namespace cb
