/*
 * Keeps the "off" overlays in step with the stored switch values, where 0 means off and gives a
 * fill of 1. ShowStored sets the fills at once, while the press handlers tween them over 0.25 s.
 */
#include "game/ui/SettingsSwitches.h"

#include <cstdlib>

#include "game/flow/PlayContext.h"
#include "game/fx/SoundManager.h"
#include "game/services/BrowserOpener.h"
#include "game/services/GameSettings.h"
#include "game/ui/ImageTweens.h"
#include "game/ui/UIManager.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using play::Sound;

// 1 while the switch stored as `value` is off.
float OffFill(int value) { return float(std::abs(value - 1)); }

}  // namespace

// Fills are only ever raised here; a switch stored on leaves its overlay as it was.
void SettingsSwitches::ShowStored() {
    if (keys::SFXValue.Get() == 0 && screen_.sfxImage) screen_.sfxImage->fillAmount = 1;
    if (keys::BGMValue.Get() == 0 && screen_.bgmImage) screen_.bgmImage->fillAmount = 1;
    if (keys::VibrationValue.Get() == 0 && screen_.vibrationImage) screen_.vibrationImage->fillAmount = 1;
}

void SettingsSwitches::SFXPressed() {
    // Called before the stored value is read, so the overlay follows whatever the call left there.
    if (SoundManager* s = Sound()) s->SetSFX();
    if (screen_.sfxImage) FillTo(screen_.sfxImage, OffFill(keys::SFXValue.Get()), 0.25f);
}

void SettingsSwitches::BGMPressed() {
    if (SoundManager* s = Sound()) s->SetBGM();
    if (screen_.bgmImage) FillTo(screen_.bgmImage, OffFill(keys::BGMValue.Get()), 0.25f);
}

void SettingsSwitches::VibrationPressed() {
    // Flips between 0 and 1: a stored 1 gives 0, and OffFill(0) then fills the overlay to 1.
    const int v = std::abs(keys::VibrationValue.Get() - 1);
    keys::VibrationValue.Set(v);
    if (screen_.vibrationImage) FillTo(screen_.vibrationImage, OffFill(v), 0.25f);
}

void SettingsSwitches::OpenPrivacyPanel() { BrowserOpener::OpenURL(GameSettings::Current().privacyPolicyUrl); }

}  // namespace cb
