#pragma once
// The second half of the play scenes' screen: the completion screen (with the pen bar on the main
// sequence), the eraser offer, the white cover, the switches and privacy link of the settings
// panel, the retry and forward buttons, the rating panel, the pen panel's entries and the gallery's
// tiles with their retry dialog. Built after the gameplay screen's colouring half, which made the
// UIManager this wires.
#include "engine/core/World.h"

namespace cb {

class LevelManager;

// `galleryScene`: "GalleryCharacters" (no pen bar, rating, pens or gallery there).
void BuildCompletionUi(World& world, GameObject* canvas, LevelManager* lm, bool galleryScene);

}  // namespace cb
