// The gameplay screen's second half: what follows the last area's done press (the completion
// step, the end screens of main, gallery and special pictures and the swing of the finished
// picture), the screen's standing controls (sound, music and vibration switches, retry, next,
// privacy), the forward button's countdown after a skip, the pen-progress commit and the
// gallery's retry dialog.
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Vibration.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/BrowserOpener.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/GameSettings.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"
#include "game/services/device/ResCheck.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

const char* kGameplay = "Gameplay";
const char* kGalleryScene = "GalleryCharacters";

bool InScene(const char* name) { return SceneManager::ActiveSceneName() == name; }
std::string N(int n) { return std::to_string(n); }
int EventNumber() { return LevelManager::CurrentLevelForEvent + 1; }

Character* Picture() { return LevelManager::Instance ? LevelManager::Instance->currentCharacter.get() : nullptr; }
PaintColors* Painter() { return LevelManager::Instance ? LevelManager::Instance->paintColors.get() : nullptr; }
PenControl* PenOf() { return LevelManager::Instance ? LevelManager::Instance->PenController.get() : nullptr; }
SoundManager* Sound() { return Singletons<SoundManager>::instance(); }

void SendEvent(const std::string& name) {
    if (InitializeFirebase_CB::_Instance) InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
}
void SendGameData(const std::string& key, const std::string& value) {
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, std::vector<std::string>{key, value});
}

void SetActive(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// A fill tween on an image that may go before the tween ends.
Tween FillTo(const Ref<Image>& image, float to, float seconds) {
    Ref<Image> img = image;
    return Tweens().To<float>([img] { return img ? img->fillAmount : 0.0f; },
                              [img](float v) {
                                  if (img) img->fillAmount = v;
                              },
                              to, seconds, img.get());
}

void SetSprite(const Ref<Image>& image, const std::string& path) {
    if (!image) return;
    if (Resources::FindFile(path, {".png"}).empty()) {
        Log::Error("End screen: no sprite at " + path);
        return;
    }
    image->sprite = Resources::Load<Sprite>(path);
    image->SetNativeSize();
}

}  // namespace

// ---------------------------------------------------------------- the screen is enabled

void UIManager::OnEnable() {
    if (placeForColoredImage) {
        switch (ResCheck::Current()) {
            case ResType::tab: placeForColoredImage->localScale = {0.55f, 0.55f, 0.55f}; break;
            case ResType::iphone6: placeForColoredImage->localScale = {0.7f, 0.7f, 0.7f}; break;
            case ResType::iphonex: break;
        }
    }
    if (InScene(kGameplay)) Invoke([this] { EnableRetry(); }, 1.0f);

    if (PlayerPrefs::GetInt("SFXValue") == 0 && sfxImage) sfxImage->fillAmount = 1;
    if (PlayerPrefs::GetInt("BGMValue") == 0 && bgmImage) bgmImage->fillAmount = 1;
    if (PlayerPrefs::GetInt("VibrationValue") == 0 && vibrationImage) vibrationImage->fillAmount = 1;

    // The forward button stays locked for a minute after a skip, also across scene loads.
    const bool skipped = PlayerPrefs::GetInt("ForwardPressed") == 1 && PlayerPrefs::GetInt("CanEnter") == 1;
    const float stored = PlayerPrefs::GetFloat("TimerRemaining");
    if ((skipped || stored > 0) && PlayerPrefs::GetInt("CameFromSplash") == 0) {
        if (stored > 0) {
            timeRemaining = stored;
            if (timerText) timerText->text = TimerText(timeRemaining);
        } else {
            timeRemaining = timerDuration;
            PlayerPrefs::SetInt("CanEnter", 0);
        }
        if (timerText) timerText->gameObject()->SetActive(true);
        StartCoroutine(RunTimer());
        if (myButton) myButton->interactable = false;
    } else {
        if (PlayerPrefs::GetInt("CameFromSplash") == 1) PlayerPrefs::SetInt("CameFromSplash", 0);
        if (myButton) myButton->interactable = true;
    }
}

void UIManager::EnableRetry() {
    if (!InScene(kGameplay) || !retryButton) return;
    if (auto* b = retryButton->GetComponent<Button>()) b->SetEnabled(true);
}

// ---------------------------------------------------------------- the countdown

std::string UIManager::TimerText(float seconds) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(seconds);
}

Routine UIManager::RunTimer() {
    while (timeRemaining > 0) {
        co_await Seconds{1};
        timeRemaining -= 1;
        if (InScene(kGameplay)) UpdateTimerText();
    }
    TimerEnded();
}

void UIManager::UpdateTimerText() {
    if (timerText) timerText->text = TimerText(timeRemaining);
}

void UIManager::TimerEnded() {
    if (timerText) timerText->gameObject()->SetActive(false);
    if (myButton) myButton->interactable = true;
    timeRemaining = timerDuration;
    PlayerPrefs::SetFloat("TimerRemaining", 0);
    UpdateTimerText();
}

// Leaving by retry or next while the countdown runs resumes it on the next screen.
void UIManager::StoreRemainingTime() {
    if (timeRemaining > 0 && timeRemaining < 60) PlayerPrefs::SetFloat("TimerRemaining", timeRemaining);
}

// ---------------------------------------------------------------- the last area

void UIManager::CompleteLastArea() {
    if (PlayerPrefs::GetInt("VibrationValue") == 1) Vibration::Vibrate(90);
    HidePen();
    Ref<UIManager> self(this);
    Tweens().DelayedCall(
        0.5f,
        [self] {
            if (self) self->CompletionStep();
        },
        true);
}

void UIManager::CompletionStep() {
    if (CompleteCamera) CompleteCamera->gameObject()->SetActive(true);
    Character* picture = Picture();
    LevelManager* lm = LevelManager::Instance;
    if (!picture || !lm) {
        Log::Error("Completion: no picture in play");
        return;
    }
    if (InScene(kGalleryScene) && picture->changeCamera && lm->mainCamera) {
        Ref<GameObject> cam(lm->mainCamera->gameObject());
        Ref<Camera> camera = lm->mainCamera;
        const Vec3 to{picture->comPos.x, picture->comPos.y, -1};
        Tweens().To<Vec3>([cam] { return cam ? cam->localPosition : Vec3{}; },
                          [cam](Vec3 p) {
                              if (cam) cam->localPosition = p;
                          },
                          to, 0.5f, cam.get());
        Tweens().To<float>([camera] { return camera ? camera->orthographicSize : 5.0f; },
                           [camera](float s) {
                               if (camera) camera->orthographicSize = s;
                           },
                           picture->comOrtho, 0.5f, camera.get());
    }
    if (picture->isEreaserWork) {
        SetActive(EreaserPanel, true);
        SendEvent("Eraser_Panel_Show");
    } else if (picture->GalleryCharacter) {
        CompleteEndScreen();
    } else {
        SetActive(lm->EndParticals, true);
        Invoke([this] { CompleteEndScreen(); }, 1.0f);
    }
}

void UIManager::EreaseNoThanks() {
    SendEvent("Eraser_Panel_NoThanks_Tap");
    // Declining the erasing still finishes the picture.
    SetActive(EreaserPanel, false);
    CompleteEndScreen();
}

// ---------------------------------------------------------------- end screens

void UIManager::HidePenAndDone() {
    if (PenControl* pen = PenOf()) pen->gameObject()->SetActive(false);
    if (CompleteBtn) CompleteBtn->gameObject()->SetActive(false);
}

void UIManager::SendGalleryCompleteEvents() {
    const int a = PlayerPrefs::GetInt("GalleryCharacter_FBEvent");
    SendGameData("Level_" + N(a) + "_Gallery", "Complete");
    SendEvent("Gallery_G" + N(a) + "_Complete");
}

void UIManager::CompleteEndScreen() {
    Character* picture = Picture();
    LevelManager* lm = LevelManager::Instance;
    if (!picture || !lm) {
        Log::Error("Completion: no picture in play");
        return;
    }
    const bool gallery = picture->canScaleInGallery;
    const bool special = picture->GalleryCharacter && !gallery;

    if (special) {
        const int n = PlayerPrefs::GetInt("SpecialLevel", 1);
        SetSprite(lm->char1, "Gallery updated/SPECIAL LEVEL/images/" + N(n));
        SetSprite(lm->char2, "Gallery updated/SPECIAL LEVEL/images/00" + N(n));
        SendEvent("SL_" + N(PlayerPrefs::GetInt("SpecialLevel")) + "_Complete");
        SetActive(lm->SpecialLevelPanel, true);
        HidePenAndDone();
        if (CompleteBtn)
            if (auto* rt = CompleteBtn->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {-50000, 0};
        return;
    }

    // The screen first: showing the completion canvas kills every running tween, so the tweens
    // and the delayed prompt below must start after it.
    SetActive(CompleteScreen, true);
    if (finishedImage && !gallery && lm->selectedCharacterImg) finishedImage->sprite = lm->selectedCharacterImg->sprite;
    if (placeForColoredImage) StartCoroutine(RotateYoyo(placeForColoredImage));

    if (InScene(kGalleryScene)) {
        HidePenAndDone();
    } else {
        const int appears = PlayerPrefs::AddInt("RateAppears", 1);
        if (PlayerPrefs::GetInt("Rated") == 0 && (appears == 4 || appears == 10)) {
            Ref<GameObject> panel = rateUs;
            Tweens().DelayedCall(
                0.5f,
                [panel] {
                    if (panel) panel->SetActive(true);
                },
                true);
        }
    }

    if (gallery) {
        SendGalleryCompleteEvents();
    } else {
        const int e = EventNumber();
        const int level = PlayerPrefs::GetInt("SET_LEVEL_NUM");
        const std::string once = "Level_" + N(e) + "_Coloring_Complete";
        if (PlayerPrefs::GetInt(once) == 0) {
            PlayerPrefs::SetInt(once, 1);
            SendEvent(once);
            SendEvent("Level_" + N(level) + "_Complete");
        }
        if (GameAnalyticsHandler::instance)
            GameAnalyticsHandler::instance->LogProgressionEvent(GAProgressionStatus::Complete,
                                                                "Complete_Level_" + N(level), std::nullopt,
                                                                std::nullopt, -1);
        SendGameData("Level_" + N(level), "Complete");
    }

    if (SoundManager* s = Sound()) s->PlayColorBtn(5, 0.5f);
    if (gallery) return;

    int accuracy = 0;
    if (PaintColors* painter = Painter()) {
        painter->checkColors();
        accuracy = painter->GetAccuracy();
    }
    if (fillBar) FillTo(fillBar, float(accuracy) / 100.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::InOutCubic);
    if (accuracyText) accuracyText->text = N(accuracy) + "%";
}

void UIManager::ShowEndScreen(bool sendSpecialEvent) {
    SetActive(CompleteScreen, true);
    if (InScene(kGalleryScene)) HidePenAndDone();
    Character* picture = Picture();
    if (picture && picture->canScaleInGallery) SendGalleryCompleteEvents();
    else if (sendSpecialEvent) SendEvent("SL_" + N(PlayerPrefs::GetInt("SpecialLevel")) + "_Glow_Complete");
    if (SoundManager* s = Sound()) s->PlayColorBtn(5, 0.5f);
}

void UIManager::CompleteEndScreen1() { ShowEndScreen(true); }
void UIManager::CompleteEndScreen1LoseIt() { ShowEndScreen(false); }

// ---------------------------------------------------------------- the swing

Routine UIManager::RotateYoyo(Ref<GameObject> target) {
    co_await Seconds{1};
    for (int i = 0; i < 6; ++i) {
        co_await RotateZ(target, 7, 0.3f);
        co_await RotateZ(target, 0, 0.3f);
    }
}

Routine UIManager::RotateZ(Ref<GameObject> target, float endZ, float duration) {
    if (!target) co_return;
    float startZ = std::fmod(target->localEulerAngles.z, 360.0f);
    if (startZ < 0) startZ += 360.0f;
    if (startZ > 180) startZ -= 360.0f;
    if (endZ > 180) endZ -= 360.0f;
    float elapsed = 0;
    while (elapsed < duration) {
        if (!target) co_return;
        target->localEulerAngles = {0, 0, startZ + Clamp01(elapsed / duration) * (endZ - startZ)};
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    if (target) target->localEulerAngles = {0, 0, endZ};
}

// ---------------------------------------------------------------- switches

void UIManager::SFXPressed() {
    if (SoundManager* s = Sound()) s->SetSFX();
    if (sfxImage) FillTo(sfxImage, float(std::abs(PlayerPrefs::GetInt("SFXValue") - 1)), 0.25f);
}

void UIManager::BGMPressed() {
    if (SoundManager* s = Sound()) s->SetBGM();
    if (bgmImage) FillTo(bgmImage, float(std::abs(PlayerPrefs::GetInt("BGMValue") - 1)), 0.25f);
}

void UIManager::VibrationPressed() {
    const int v = std::abs(PlayerPrefs::GetInt("VibrationValue") - 1);
    PlayerPrefs::SetInt("VibrationValue", v);
    if (vibrationImage) FillTo(vibrationImage, float(std::abs(v - 1)), 0.25f);
}

// ---------------------------------------------------------------- retry, next, privacy

void UIManager::ReloadScene(const std::string&) {
    Tweens().KillAll();
    if (WhiteImage) WhiteImage->gameObject()->SetActive(true);
    StoreRemainingTime();
    SendEvent("Level_" + N(EventNumber()) + "_P1_Retry_Tap");
    // One frame later, through the main-thread queue.
    Ref<UIManager> self(this);
    ThreadDispatcher::Enqueue([self] {
        if (self) self->StartCoroutine(self->ReloadRoutine(0));
    });
}

Routine UIManager::ReloadRoutine(float delay) {
    co_await Seconds{delay};
    World& w = world();
    // This screen goes with the old scene; the steps below still run in this step.
    if (Instance) w.Destroy(Instance->gameObject());
    Tweens().KillAll();
    Resources::UnloadUnusedAssets();
    w.LoadSceneAsync(w.ActiveSceneIndex());
}

void UIManager::NewPenScreen() {
    if (SoundManager* s = Sound()) s->PlayButtonSound(1);
    if (WhiteImage) WhiteImage->gameObject()->SetActive(true);
    StoreRemainingTime();
    if (InScene(kGalleryScene)) {
        Character* picture = Picture();
        if (picture && picture->canScaleInGallery)
            PlayerPrefs::SetInt("GalleryCharacter_" + N(PlayerPrefs::GetInt("GalleryCharacterIndex")) + "_Completed", 1);
        Tweens().KillAll();
        SceneManager::LoadSceneAsync(kGameplay);
        return;
    }
    SendEvent("Level_" + N(EventNumber()) + "_P1_Next_Tap");
    Tweens().KillAll();
    if (LevelManager::Instance) LevelManager::Instance->LoadNextCharacter();
}

void UIManager::OpenPrivacyPanel() { BrowserOpener::OpenURL(GameSettings::Current().privacyPolicyUrl); }

// ---------------------------------------------------------------- the pen bar's commit

void UIManager::SetPrefebs() {
    if (PlayerPrefs::GetFloat("LastFilled") < 1.0f) return;
    PlayerPrefs::SetInt("PenSelectionIndication", 1);
    const int k = PlayerPrefs::GetInt("openedPenIndex");
    if (k >= 0 && k < int(penIndexes.size()))
        PlayerPrefs::SetInt("PlayerOpenedPenFromBar_" + N(penIndexes[size_t(k)]), 1);
    else
        Log::Error("Pen bar: no earnable pen " + N(k));
    PlayerPrefs::AddInt("openedPenIndex", 1);
    if (PlayerPrefs::GetInt("PenIndex") == 0) PlayerPrefs::SetInt("PenIndex", 1);
    PlayerPrefs::AddInt("PenIndex", 1);
    PlayerPrefs::SetFloat("LastFilled", 0);
}

// ---------------------------------------------------------------- the gallery's retry dialog

void UIManager::SetGalleryRetry(int x) {
    LevelManager* lm = LevelManager::Instance;
    if (coloredGalleryImage && lm) {
        if (x >= 0 && x < int(lm->completeGalleryImages.size())) coloredGalleryImage->sprite = lm->completeGalleryImages[size_t(x)];
        else Log::Error("Gallery: no finished image for picture " + N(x + 1));
    }
    if (lm) SetActive(lm->gallerySelectionPanel, false);
    SetActive(retryGalleryCharacter, true);
}

void UIManager::GalleryDontRetry() {
    if (LevelManager::Instance) SetActive(LevelManager::Instance->gallerySelectionPanel, true);
    SetActive(retryGalleryCharacter, false);
}

void UIManager::RetryGalleryCharacter() {
    const int c = PlayerPrefs::GetInt("CharacterToRetry");
    PlayerPrefs::SetInt("GalleryLevel" + N(c + 1), 0);
    const std::string key = "GalleryCharacter_" + N(c);
    PlayerPrefs::SetInt(key + "_Completed", 0);
    PlayerPrefs::DeleteKey(key + "_Completed");
    PlayerPrefs::SetInt(key + "_Filled", 0);
    PlayerPrefs::SetFloat(key + "_Percentage", 0.0f);
    PlayerPrefs::SetInt(key + "_Retry", 1);
    if (LevelManager::Instance) SetActive(LevelManager::Instance->gallerySelectionPanel, true);
    SetActive(retryGalleryCharacter, false);
}

}  // namespace cb
