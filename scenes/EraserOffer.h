#pragma once
// The eraser offer of both play scenes: erase the extra lines for a video, or decline once the
// decline has faded in.
#include "engine/core/World.h"

namespace cb {

class UIManager;

void BuildEraserOffer(World& w, GameObject* canvas, UIManager* ui);

}  // namespace cb
