#pragma once
// The second half of the play scenes' screen, built after the gameplay screen's colouring half
// (which made the UIManager this wires): the completion camera, the retry and forward buttons, the
// settings switches, the pen entries and gallery tiles, the completion screen, the eraser offer,
// the rating panel and the white cover. Each screen or panel has its own builder file.
#include "engine/core/World.h"

namespace cb {

class LevelManager;

// `galleryScene`: "GalleryCharacters" (no HUD row, rating, pens or gallery there).
void BuildCompletionUi(World& world, GameObject* canvas, LevelManager* lm, bool galleryScene);

}  // namespace cb
