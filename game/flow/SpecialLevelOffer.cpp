// The special-level panel's actions (the offer check itself runs at the end of the loading
// routine, LevelManager.cpp).
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

void SendEvent(const std::string& name) {
    if (InitializeFirebase_CB::_Instance) InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
}

// "SL_{n}_{what}" with n the special level last offered.
std::string SpecialEvent(const std::string& what) {
    return "SL_" + std::to_string(PlayerPrefs::GetInt("SpecialLevel")) + "_" + what;
}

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
    PlayerPrefs::SetInt("SpecialLevelEnter", 1);
    SendEvent(SpecialEvent("ColorIt_Tap"));
    SceneManager::LoadSceneAsync("GalleryCharacters");
    isSpecialUnlock = true;
}

void LevelManager::LoseIt() {
    SendEvent(SpecialEvent("LoseIt_Tap"));
    // Declining closes the offer so the picture can be played.
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
}

void LevelManager::CallSpecialRealistic() {
    SendEvent(SpecialEvent("Glow_ColorIt_Tap"));
    RewardedVideo::Request(Later(this, &LevelManager::UnlockSpecialRealistic));
}

void LevelManager::UnlockSpecialRealistic() {
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
    SendEvent(SpecialEvent("Glow_Start"));
    if (currentCharacter && currentCharacter->Ereaser) currentCharacter->Ereaser->SetActive(true);
    else Log::Error("Special picture: no realistic objects to show");
}

void LevelManager::LoseItRealistic() {
    if (UIManager* ui = UIManager::Instance) ui->CompleteEndScreen1LoseIt();
    SendEvent(SpecialEvent("Glow_LoseIt_Tap"));
    // The end screen takes over; the offer is done with.
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(false);
}

}  // namespace cb
