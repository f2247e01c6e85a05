// The special-level panel's actions (the offer check itself runs at the end of the loading
// routine, LevelManager.cpp).
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using events::SendEvent;

// Special-level events carry the number of the special level last offered.
int Offered() { return keys::SpecialLevel.Get(); }

// A reward that may come after the panel's scene has gone.
std::function<void()> Later(LevelManager* lm, void (LevelManager::*action)()) {
    Ref<LevelManager> ref(lm);
    return [ref, action] {
        if (LevelManager* m = ref.get()) (m->*action)();
    };
}

}  // namespace

void LevelManager::CallSpecialLevel() { RewardedVideo::Request(Later(this, &LevelManager::UnlockSpecialLevel)); }

void LevelManager::UnlockSpecialLevel() {
    keys::SpecialLevelEnter.Set(1);
    SendEvent(events::SpecialColorItTap(Offered()));
    SceneManager::LoadSceneAsync(names::kGalleryScene);
    isSpecialUnlock = true;
}

void LevelManager::LoseIt() {
    SendEvent(events::SpecialLoseItTap(Offered()));
    // Declining closes the offer so the picture can be played.
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
}

void LevelManager::CallSpecialRealistic() {
    SendEvent(events::SpecialGlowColorItTap(Offered()));
    RewardedVideo::Request(Later(this, &LevelManager::UnlockSpecialRealistic));
}

void LevelManager::UnlockSpecialRealistic() {
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
    SendEvent(events::SpecialGlowStart(Offered()));
    if (currentCharacter && currentCharacter->Ereaser) currentCharacter->Ereaser->SetActive(true);
    else Log::Error("Special picture: no realistic objects to show");
}

void LevelManager::LoseItRealistic() {
    if (UIManager* ui = play::Screen()) ui->CompleteEndScreen1LoseIt();
    SendEvent(events::SpecialGlowLoseItTap(Offered()));
    // The end screen takes over; the offer is done with.
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
}

}  // namespace cb
