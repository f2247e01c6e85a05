/*
 * Builds the settings panel in two steps: BuildSettingsPanel makes the hidden panel with its title
 * and buttons, and BuildSettingsSwitches later adds the switches to the panel the level manager
 * holds. The first result must therefore be in settingPanel before the second step runs. The
 * switches' off images are handed to the given UIManager, while a press looks up the current
 * screen at that moment.
 */
#include "scenes/SettingsPanel.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/ui/SwitchIcon.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

constexpr Vec2 kSwitchSize{96, 96};

// One switch of the settings panel: the "on" icon, and the "off" icon filling in over it as the
// "on" one gives way.
Image* Switch(World& w, GameObject* panel, const std::string& name, float y, const std::string& icon,
              void (UIManager::*action)()) {
    Button* b = UiButton(w, panel, name, {0.5f, 0.5f}, {0, y}, kSwitchSize, names::Icon(icon), "", CallScreen(action));
    GameObject* off = UiRect(w, b->gameObject(), "Off", {0.5f, 0.5f}, {0, 0}, kSwitchSize);
    Image* img = UiImage(off, Color::White(), names::Icon(icon + "_off"));
    // Without its off icon a translucent grey square stands in, so the off state can still be
    // seen.
    if (!img->sprite) img->color = {0.6f, 0.6f, 0.6f, 0.8f};
    img->fillMethod = FillMethod::Vertical;
    // At 0 the off icon starts unseen. It also takes no raycasts, so presses reach the button
    // beneath it.
    img->fillAmount = 0;
    img->raycastTarget = false;
    auto* face = b->gameObject()->AddComponent<SwitchIcon>();
    face->onImage = UIManager::ImageOf(b);
    face->offImage = img;
    return img;
}

}  // namespace

GameObject* BuildSettingsPanel(World& w, GameObject* canvas, LevelManager* lm) {
    // The switches themselves come with the sound settings.
    GameObject* settings = UiPanel(w, canvas, "SettingPanel");
    UiText(w, settings, "Title", {0.5f, 0.5f}, {0, 200}, {400, 80}, "SETTINGS", 44, Color::White());
    UiButton(w, settings, "CloseButton", {0.5f, 0.5f}, {180, 200}, {70, 70}, names::Icon("close"), "",
             UiCall(lm, &LevelManager::CloseSettingPanel));
    // The mediation debugger: the ad networks' state, for whoever tests a build.
    Button* adStatus = UiButton(w, settings, "AdStatusButton", {0.5f, 0.5f}, {0, -360}, {200, 56}, "", "",
                                UiCall(lm, &LevelManager::MaxDebuger));
    UiText(w, adStatus->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {200, 56}, "AD STATUS", 24, Color::White());
    return settings;
}

// Does nothing when there is no panel. Each call adds a new set of switches, so call it once per
// panel; lm and ui must not be null.
void BuildSettingsSwitches(World& w, LevelManager* lm, UIManager* ui) {
    GameObject* panel = lm->settingPanel.get();
    if (!panel) return;
    ui->sfxImage = Switch(w, panel, "SFXButton", 90, "sound", &UIManager::SFXPressed);
    ui->bgmImage = Switch(w, panel, "BGMButton", -20, "music", &UIManager::BGMPressed);
    ui->vibrationImage = Switch(w, panel, "VibrationButton", -130, "vibration", &UIManager::VibrationPressed);
    // The caption appears only when the privacy icon can't be loaded.
    UiButton(w, panel, "PrivacyButton", {0.5f, 0.5f}, {0, -250}, kSwitchSize, names::Icon("privacy"), "PRIVACY",
             CallScreen(&UIManager::OpenPrivacyPanel));
}

}  // namespace cb
