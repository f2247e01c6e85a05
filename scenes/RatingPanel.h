#pragma once
// The rating prompt of "Gameplay": five stars and a close button on a card, with the in-app
// review object the stars hand over to.
#include "engine/core/World.h"

namespace cb {

class UIManager;

void BuildRatingPanel(World& w, GameObject* canvas, UIManager* ui);

}  // namespace cb
