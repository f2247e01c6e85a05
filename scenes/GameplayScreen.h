#pragma once
// The colouring half of the gameplay screen: the palette with its colour buttons, the done and
// undo buttons, and the gameplay screen's controller (UIManager) wired to them. Both play scenes
// build it into their canvas, above the swipe pad.
#include "engine/core/World.h"

namespace cb {

class UIManager;

// `canvas` is the play scene's canvas; the controller lives on a root object of its own.
UIManager* BuildGameplayScreen(World& world, GameObject* canvas);

// The paint parts of one area object (texture, switch, fill, counter, collider) and its hint.
void AddAreaPainting(GameObject* area, GameObject* hint, int hintSortingOrder);

}  // namespace cb
