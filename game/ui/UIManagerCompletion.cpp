// The gameplay screen's second half: what follows the last area's done press (the completion
// step, the end screens of main, gallery and special pictures and the swing of the finished
// picture), the screen's standing controls (retry, next; the switches and privacy are
// SettingsSwitches'), the forward button's countdown (SkipCountdown), the pen-progress commit
// and the gallery's retry dialog.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Vibration.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/services/ThreadDispatcher.h"
#include "game/services/device/ResCheck.h"
#include "game/ui/ImageTweens.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using events::SendEvent;
using events::SendGameData;
using names::kGalleryScene;
using names::kGameplayScene;

bool InScene(const char* name) { return SceneManager::ActiveSceneName() == name; }
std::string N(int n) { return std::to_string(n); }
using play::EventNumber;
using play::Painter;
using play::Picture;
SoundManager* Sound() { return Singletons<SoundManager>::instance(); }

void SetActive(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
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
    if (InScene(kGameplayScene)) Invoke([this] { EnableRetry(); }, 1.0f);

    settings_.ShowStored();
    // The forward button stays locked for a minute after a skip, also across scene loads.
    countdown_.Resume();
}

void UIManager::EnableRetry() {
    if (!InScene(kGameplayScene) || !retryButton) return;
    if (auto* b = retryButton->GetComponent<Button>()) b->SetEnabled(true);
}

// ---------------------------------------------------------------- the countdown (SkipCountdown.cpp)

Routine UIManager::RunTimer() { return countdown_.Run(); }
void UIManager::UpdateTimerText() { countdown_.ShowTime(); }
void UIManager::TimerEnded() { countdown_.End(); }
// Leaving by retry or next while the countdown runs resumes it on the next screen.
void UIManager::StoreRemainingTime() { countdown_.StoreRemaining(); }

// ---------------------------------------------------------------- the last area

void UIManager::CompleteLastArea() {
    Vibration::Vibrate(90);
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
    LevelManager* lm = play::Level();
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
        SendEvent(events::kEraserPanelShow);
    } else if (picture->GalleryCharacter) {
        CompleteEndScreen();
    } else {
        SetActive(lm->EndParticals, true);
        Invoke([this] { CompleteEndScreen(); }, 1.0f);
    }
}

void UIManager::EreaseNoThanks() {
    SendEvent(events::kEraserPanelNoThanksTap);
    // Declining the erasing still finishes the picture.
    SetActive(EreaserPanel, false);
    CompleteEndScreen();
}

// ---------------------------------------------------------------- end screens

void UIManager::HidePenAndDone() {
    if (PenControl* pen = play::Pen()) pen->gameObject()->SetActive(false);
    if (CompleteBtn) CompleteBtn->gameObject()->SetActive(false);
}

void UIManager::SendGalleryCompleteEvents() {
    const int a = keys::GalleryCharacterFBEvent.Get();
    SendGameData(events::GameDataGallery(a), events::kGameDataComplete);
    SendEvent(events::GalleryComplete(a));
}

void UIManager::CompleteEndScreen() {
    Character* picture = Picture();
    LevelManager* lm = play::Level();
    if (!picture || !lm) {
        Log::Error("Completion: no picture in play");
        return;
    }
    const bool gallery = picture->canScaleInGallery;
    const bool special = picture->GalleryCharacter && !gallery;

    if (special) {
        const int n = keys::SpecialLevel.GetOr(1);
        SetSprite(lm->char1, names::SpecialImage(n));
        SetSprite(lm->char2, names::SpecialDoneImage(n));
        SendEvent(events::SpecialComplete(keys::SpecialLevel.Get()));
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
        const int appears = keys::RateAppears.Add(1);
        if (keys::Rated.Get() == 0 && (appears == 4 || appears == 10)) {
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
        const int level = keys::SetLevelNum.Get();
        const IntKey once = keys::ColoringCompleteSent(e);
        if (once.Get() == 0) {
            once.Set(1);
            SendEvent(events::ColoringComplete(e));
            SendEvent(events::LevelComplete(level));
        }
        events::SendProgressionComplete(events::ProgressionComplete(level));
        SendGameData(events::GameDataLevel(level), events::kGameDataComplete);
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
    else if (sendSpecialEvent) SendEvent(events::SpecialGlowComplete(keys::SpecialLevel.Get()));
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

// ---------------------------------------------------------------- switches (SettingsSwitches.cpp)

void UIManager::SFXPressed() { settings_.SFXPressed(); }
void UIManager::BGMPressed() { settings_.BGMPressed(); }
void UIManager::VibrationPressed() { settings_.VibrationPressed(); }

// ---------------------------------------------------------------- retry, next, privacy

void UIManager::ReloadScene(const std::string&) {
    Tweens().KillAll();
    if (WhiteImage) WhiteImage->gameObject()->SetActive(true);
    StoreRemainingTime();
    SendEvent(events::RetryTap(EventNumber()));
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
        if (picture && picture->canScaleInGallery) keys::GalleryCompleted(keys::GalleryCharacterIndex.Get()).Set(1);
        Tweens().KillAll();
        SceneManager::LoadSceneAsync(kGameplayScene);
        return;
    }
    SendEvent(events::NextTap(EventNumber()));
    Tweens().KillAll();
    if (LevelManager* lm = play::Level()) lm->LoadNextCharacter();
}

void UIManager::OpenPrivacyPanel() { settings_.OpenPrivacyPanel(); }

// ---------------------------------------------------------------- the pen bar's commit

void UIManager::SetPrefebs() {
    if (keys::LastFilled.Get() < 1.0f) return;
    keys::PenSelectionIndication.Set(1);
    const int k = keys::OpenedPenIndex.Get();
    if (k >= 0 && k < int(penIndexes.size())) keys::PlayerOpenedPenFromBar(penIndexes[size_t(k)]).Set(1);
    else Log::Error("Pen bar: no earnable pen " + N(k));
    keys::OpenedPenIndex.Add(1);
    if (keys::PenIndex.Get() == 0) keys::PenIndex.Set(1);
    keys::PenIndex.Add(1);
    keys::LastFilled.Set(0);
}

// ---------------------------------------------------------------- the gallery's retry dialog

void UIManager::SetGalleryRetry(int x) {
    LevelManager* lm = play::Level();
    if (coloredGalleryImage && lm) {
        if (x >= 0 && x < int(lm->completeGalleryImages.size()))
            coloredGalleryImage->sprite = lm->completeGalleryImages[size_t(x)];
        else Log::Error("Gallery: no finished image for picture " + N(x + 1));
    }
    if (lm) SetActive(lm->gallerySelectionPanel, false);
    SetActive(retryGalleryCharacter, true);
}

void UIManager::GalleryDontRetry() {
    if (LevelManager* lm = play::Level()) SetActive(lm->gallerySelectionPanel, true);
    SetActive(retryGalleryCharacter, false);
}

void UIManager::RetryGalleryCharacter() {
    const int c = keys::CharacterToRetry.Get();
    keys::GalleryLevel(c + 1).Set(0);
    keys::GalleryCompleted(c).Set(0);
    keys::GalleryCompleted(c).Delete();
    keys::GalleryFilled(c).Set(0);
    keys::GalleryPercentage(c).Set(0.0f);
    keys::GalleryRetry(c).Set(1);
    if (LevelManager* lm = play::Level()) SetActive(lm->gallerySelectionPanel, true);
    SetActive(retryGalleryCharacter, false);
}

}  // namespace cb
