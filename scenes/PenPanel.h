#pragma once
// The pen panel of "Gameplay": the panel with its title and back button, then (built with the end
// screens) one entry per pen of the pen list and the PenManager that keeps them in step with the
// stored choice, and the pen button's highlight.
#include "engine/core/World.h"

namespace cb {

class LevelManager;

GameObject* BuildPenPanel(World& w, GameObject* canvas, LevelManager* lm);
void BuildPenEntries(World& w, LevelManager* lm);

}  // namespace cb
