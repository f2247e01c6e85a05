#pragma once
// The special-level panel of a play scene. On the main pictures it offers the special picture
// (accept: a video, then the picture in the gallery scene); in the gallery scene, once the
// special picture is painted, it offers the realistic watercolour mode. Its decline button takes
// presses only 2 s after the panel shows (it waits, then fades in).
#include "engine/core/World.h"

namespace cb {

class LevelManager;

GameObject* BuildSpecialOfferPanel(World& w, GameObject* canvas, LevelManager* lm, bool galleryScene);

}  // namespace cb
