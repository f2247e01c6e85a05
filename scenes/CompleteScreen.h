#pragma once
// The completion screen of both play scenes. On "Gameplay": the finished picture on its card, the
// accuracy bar and score, the progress bar towards a new pen with its claim panel, and the next
// button (the CanvasHelper drives them). On "GalleryCharacters": a title over the finished picture
// and a next button.
#include <vector>

#include "engine/core/World.h"

namespace cb {

class UIManager;

// The pens the progress bar grants, in order; pen 0 is the one every player starts with.
const std::vector<int>& EarnablePens();

GameObject* BuildCompleteScreen(World& w, GameObject* canvas, UIManager* ui, bool galleryScene);

}  // namespace cb
