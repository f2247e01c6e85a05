// The gameplay screen's standing controls after the colouring: what the screen does when it is
// enabled, retry and next, the pen-progress commit and the gallery's retry dialog. The
// completion sequence itself is CompletionFlow's, the switches SettingsSwitches', the forward
// button's countdown SkipCountdown's; the actions here hand over to them.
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

using play::InScene;
std::string N(int n) { return std::to_string(n); }
using play::EventNumber;
using play::Painter;
using play::Picture;
using play::Sound;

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

// ---------------------------------------------------------------- the completion sequence (CompletionFlow.cpp)

void UIManager::CompleteLastArea() { completion_.CompleteLastArea(); }
void UIManager::EreaseNoThanks() { completion_.EreaseNoThanks(); }
void UIManager::CompleteEndScreen() { completion_.CompleteEndScreen(); }
void UIManager::CompleteEndScreen1() { completion_.ShowEndScreen(true); }
void UIManager::CompleteEndScreen1LoseIt() { completion_.ShowEndScreen(false); }
void UIManager::HidePenAndDone() { completion_.HidePenAndDone(); }
Routine UIManager::RotateYoyo(Ref<GameObject> target) { return completion_.RotateYoyo(std::move(target)); }
Routine UIManager::RotateZ(Ref<GameObject> target, float endZ, float duration) {
    return CompletionFlow::RotateZ(std::move(target), endZ, duration);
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
