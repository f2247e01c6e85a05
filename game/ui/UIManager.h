#pragma once
// The gameplay screen of both play scenes ("Gameplay", "GalleryCharacters"): one per loaded play
// scene (a new one replaces the old when it is created). Its actions and designer fields are the
// ones the game's design names; the work is done by its collaborators: the colouring (palette,
// picks, done, undo) by PaletteFlow, the settings switches by SettingsSwitches, the forward
// button's countdown by SkipCountdown; the completion and end screens are in
// UIManagerCompletion.cpp, the rewarded extras in UIManagerExtras.cpp.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"  // completion and end screens
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/PlayContext.h"
#include "game/ui/CompletionFlow.h"
#include "game/ui/PaletteFlow.h"
#include "game/ui/SettingsSwitches.h"
#include "game/ui/SkipCountdown.h"

namespace cb {

class ColorPercentage;
class ColorReference;
class Image;
class PenManager;

class UIManager : public Component {
public:
    // The play context's gameplay screen, under the name the game's design gives it.
    static inline UIManager*& Instance = PlayContext::Current().screen;

    Ref<Button> UndoBtn;
    bool undoInProcess = false;    // from an undo hiding the palette until it shows again
    Ref<GameObject> ColorsPallet;  // the palette panel with the colour buttons
    Ref<Button> CompleteBtn;       // the done button; hidden until the area is covered enough
    Ref<GameObject> CompleteScreen;
    std::vector<Ref<Button>> ColorBtns;  // button i offers its image's colour and calls SelectColor(i)
    Ref<ColorReference> coverageColor;   // kept equal to the picked colour
    Ref<ColorPercentage> percentageCalculator;
    Color selectedColor = Color::White();
    float percent = 0.7f;               // done threshold for areas without one
    bool oneTime = false;               // the first area is done: openings close it and move on
    std::vector<int> availableNumbers;  // colour slots not yet handed to a button
    int maxUniqueValues = 3;
    bool canPress = true;  // the done button's guard against a second press
    bool canUndo = false;  // the undo lock

    void Awake() override;
    void OnDestroy() override;
    void Update() override;  // offers the done button

    void OpenColorsPallet(bool start, float del1, float del2);
    void OpenColorsPalletBackCall(bool start, float del1, float del2);
    void UpdateColors();
    int GetUniqueRandomInteger();
    void InitializeNumbers();
    static void Shuffle(std::vector<int>& list);
    void SelectColor(int index);
    void SelectColor(Color color);
    void CompletePaint();
    void Undo();
    void Delay();

    // The completion screen; the end screens build it out.
    void CompleteEndScreen();

    // The image whose colour a palette button offers (its target graphic, else its own image).
    static Image* ImageOf(const Button* button);
    // A palette opening (after the outline, a done press or an undo) is under way.
    bool paletteOpening() const { return palette_.paletteOpening(); }
    // The last area's done press has happened (what follows is the completion sequence).
    bool lastAreaDone() const { return palette_.lastAreaDone(); }

    // --- completion and end screens ---
    // Completion of a main picture, from the last done press (t = 0): 90 ms vibration and the pen
    // hidden at 0; completion camera and end particles at 0.5 s; completion screen, its sound and
    // events at 1.5 s; rating prompt (when due) at 2.0 s; accuracy bar 2.0 s to 3.0 s; swing of
    // the finished picture 2.5 s to 6.1 s. A gallery picture reaches its screen at 0.5 s.
    Ref<Camera> CompleteCamera;
    Ref<Image> fillBar;  // the accuracy, 0 to 1
    Ref<Text> accuracyText;
    std::vector<int> penIndexes;  // entry k: the pen-list index of the k-th pen the bar grants
    Ref<Button> myButton;         // the forward button, locked by the countdown after a skip
    Ref<Text> timerText;
    float timerDuration = 60;
    float timeRemaining = 0;
    Ref<Image> sfxImage, bgmImage, vibrationImage;  // "off" overlays: fill 1 while off
    Ref<GameObject> placeForColoredImage;
    Ref<Image> WhiteImage;  // covers the screen while the next scene loads
    Ref<GameObject> rateUs;
    Ref<GameObject> retryButton;
    Ref<GameObject> EreaserPanel;
    Ref<GameObject> retryGalleryCharacter;  // the gallery's retry dialog
    Ref<Image> coloredGalleryImage;
    // The finished main picture on the completion screen: a copy of the preview image, as this
    // build's completion camera draws to the screen, not into an image.
    Ref<Image> finishedImage;

    void OnEnable() override;  // screen-class scale, retry, switch overlays, countdown

    // What CompletePaint runs after the last area's fill.
    void CompleteLastArea();
    void CompleteEndScreen1();
    void CompleteEndScreen1LoseIt();
    Routine RotateYoyo(Ref<GameObject> target);
    Routine RotateZ(Ref<GameObject> target, float endZ, float duration);

    void SFXPressed();
    void BGMPressed();
    void VibrationPressed();
    void ReloadScene(const std::string& eventName);
    void NewPenScreen();
    void EnableRetry();
    void OpenPrivacyPanel();
    void SetPrefebs();
    Routine RunTimer();
    void UpdateTimerText();
    void TimerEnded();
    // The eraser offer's decline: its event, then on to the completion screen.
    void EreaseNoThanks();

    // --- rewarded extras (UIManagerExtras.cpp) ---
    // The forward button skips the picture for a video; the skip counts as a finished picture
    // for the pen bar. The eraser offer erases the stray lines for a video. A claimed pen of a
    // full bar is granted here (the claim itself is the completion canvas's).
    std::vector<std::shared_ptr<Sprite>> characterImgs;  // the earnable pens: only their number counts
    Ref<PenManager> penManager;
    void ForwardPressed();
    void ForwardPressed1();
    void LoadNextCharacter();
    void EreaseReward();
    void EreaseStart();
    void GetPen();
    // Entry `i` of penIndexes, or its nearest end (with a log line) when `i` is outside it.
    int PenAt(int i, const char* what) const;

    void SetGalleryRetry(int x);
    void GalleryDontRetry();
    void RetryGalleryCharacter();

    // Seconds in the shortest decimal form ("59", "3", "2.5").
    static std::string TimerText(float seconds) { return SkipCountdown::Text(seconds); }

    // The pen goes up out of sight (the palette opens, the picture is done).
    void HidePen();

private:
    void HidePenAndDone();
    void StoreRemainingTime();
    Routine ReloadRoutine(float delay);
    void StopListening();

    PaletteFlow palette_{*this};
    CompletionFlow completion_{*this};
    SettingsSwitches settings_{*this};
    SkipCountdown countdown_{*this};
};

}  // namespace cb
