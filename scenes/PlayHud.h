#pragma once
// The play screen's own controls around the picture: on "Gameplay" the top bar (level, caption,
// preview), the settings and gallery buttons, the pen button with its highlight, and the retry and
// forward buttons of the bottom row; on "GalleryCharacters" the back and settings buttons.
#include "engine/core/World.h"

namespace cb {

class LevelManager;
class UIManager;

// The top bar and the corner buttons; built before the panels they open.
void BuildPlayHud(World& w, GameObject* canvas, LevelManager* lm);
// Retry and forward, placed under the play screen's panels; built with the end screens.
void BuildHudButtons(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui);
// The gallery scene's back and settings buttons.
void BuildGallerySceneHud(World& w, GameObject* canvas, LevelManager* lm);

}  // namespace cb
