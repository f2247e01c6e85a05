#pragma once
// The gallery panel of "Gameplay": a vertical scroll of tiles under a title and a back button;
// then (built with the end screens) one tile per entry of the gallery list, the cover that takes
// the taps while a picture loads, and the retry dialog of a finished gallery picture.
#include "engine/core/World.h"

namespace cb {

class LevelManager;
class UIManager;

GameObject* BuildGalleryPanel(World& w, GameObject* canvas, LevelManager* lm);
void BuildGalleryTiles(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui);

}  // namespace cb
