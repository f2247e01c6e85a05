#pragma once
// The gameplay screen's settings switches: sound effects, music and vibration, each with an "off"
// overlay that fills while its switch is off, and the privacy button. The switches' images are
// the screen's designer fields (`sfxImage`, `bgmImage`, `vibrationImage`); the stored settings
// hold what each switch stands at.
namespace cb {

class UIManager;

class SettingsSwitches {
public:
    explicit SettingsSwitches(UIManager& screen) : screen_(screen) {}

    // The overlays of the switches stored off, at once (the screen is enabled).
    void ShowStored();
    void SFXPressed();
    void BGMPressed();
    void VibrationPressed();
    void OpenPrivacyPanel();

private:
    UIManager& screen_;
};

}  // namespace cb
