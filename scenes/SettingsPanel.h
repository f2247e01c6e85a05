#pragma once
// The settings panel of both play scenes: title, close, the ad-status button, then (built with the
// end screens, once the gameplay screen exists) the sound, music and vibration switches and the
// privacy link.
#include "engine/core/World.h"

namespace cb {

class LevelManager;
class UIManager;

// The panel itself, for the level manager's settings panel; the switches go on that one.
GameObject* BuildSettingsPanel(World& w, GameObject* canvas, LevelManager* lm);
void BuildSettingsSwitches(World& w, LevelManager* lm, UIManager* ui);

}  // namespace cb
