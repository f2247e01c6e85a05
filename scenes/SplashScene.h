#pragma once
// The splash scene: the game's name and art with a loader while the consent flow runs, the
// consent form and the age and ads notice over it, then the splash animation, at whose end the
// play scene loads.
#include "engine/core/World.h"

namespace cb {

void BuildSplashScene(World& world);

}  // namespace cb
