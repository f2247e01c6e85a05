// The gameplay screen's rewarded extras: the skip, the eraser and the granting of a claimed pen.
// Each paid action runs only when a video reports its reward; without a video the request shows
// its notice and nothing here runs.
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/outline/DrawOutline.h"
#include "game/pens/PenManager.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

std::string N(int n) { return std::to_string(n); }
int EventNumber() { return LevelManager::CurrentLevelForEvent + 1; }

void SendEvent(const std::string& name) {
    if (InitializeFirebase_CB::_Instance) InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
}

// The reward may come after this screen has gone (a scene load while the video played).
std::function<void()> Later(UIManager* ui, void (UIManager::*action)()) {
    Ref<UIManager> ref(ui);
    return [ref, action] {
        if (UIManager* m = ref.get()) (m->*action)();
    };
}

}  // namespace

// ---------------------------------------------------------------- skip

void UIManager::ForwardPressed() {
    SendEvent("Level_" + N(EventNumber()) + "_Skip_Tap");
    RewardedVideo::Request(Later(this, &UIManager::LoadNextCharacter));
}

void UIManager::ForwardPressed1() { LoadNextCharacter(); }

void UIManager::LoadNextCharacter() {
    PlayerPrefs::SetInt("ForwardPressed", 1);
    PlayerPrefs::SetInt("CanEnter", 1);
    PlayerPrefs::SetInt("ShowRewardedVideo", 1);
    // A skipped picture moves the pen bar like a finished one, while pens remain to earn.
    if (PlayerPrefs::GetInt("openedPenIndex") < int(characterImgs.size())) {
        PlayerPrefs::SetFloat("LastFilled", PlayerPrefs::GetFloat("LastFilled") + 0.2f);
        SetPrefebs();
    }
    SendEvent("Level_" + N(EventNumber()) + "_Skipped");
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData,
                                           std::vector<std::string>{"Level_" + N(PlayerPrefs::GetInt("SET_LEVEL_NUM")), "Skip"});
    if (LevelManager::Instance) LevelManager::Instance->LoadNextCharacter();
    else Log::Error("Skip: no level manager to advance");
}

// ---------------------------------------------------------------- eraser

void UIManager::EreaseReward() {
    SendEvent("Eraser_Panel_Button_Tap");
    RewardedVideo::Request(Later(this, &UIManager::EreaseStart));
}

void UIManager::EreaseStart() {
    if (EreaserPanel) EreaserPanel->SetActive(false);
    Character* picture = LevelManager::Instance ? LevelManager::Instance->currentCharacter.get() : nullptr;
    // The player sees the eraser at work: the erasing moves it from stray line to stray line.
    if (picture && picture->Ereaser) picture->Ereaser->SetActive(true);
    DrawOutline* outline = picture ? picture->outlines.get() : DrawOutline::Instance;
    if (outline) {
        outline->EraseAnimation();
    } else {
        Log::Error("Eraser: no outline to erase; on to the completion screen");
        CompleteEndScreen();
    }
    SendEvent("Eraser_Panel_Start");
}

// ---------------------------------------------------------------- a claimed pen

int UIManager::PenAt(int i, const char* what) const {
    const int n = int(penIndexes.size());
    if (n == 0) {
        Log::Error(std::string("Pens: no earnable pens for ") + what);
        return 0;
    }
    if (i >= 0 && i < n) return penIndexes[size_t(i)];
    const int at = i < 0 ? 0 : n - 1;
    Log::Warning(std::string("Pens: stored ") + what + " points at earnable pen " + N(i) + " of " + N(n) +
                 "; using " + N(at));
    return penIndexes[size_t(at)];
}

void UIManager::GetPen() {
    // "PenIndex" - 1 is the pen the bar grants now ("PenIndex" 0: nothing granted yet).
    const int p = PlayerPrefs::GetInt("PenIndex");
    const int selected = PenAt(p == 0 ? 0 : p - 1, "\"PenIndex\"");
    if (penManager) penManager->OnPenChange(selected);
    if (PlayerPrefs::GetFloat("LastFilled") < 1.0f) return;
    const int k = PlayerPrefs::GetInt("openedPenIndex");
    PlayerPrefs::SetInt("PlayerOpenedPenFromBar_" + N(PenAt(k, "\"openedPenIndex\"")), 1);
    PlayerPrefs::SetInt("openedPenIndex", k + 1);
    if (PlayerPrefs::GetInt("PenIndex") == 0) PlayerPrefs::SetInt("PenIndex", 1);
    PlayerPrefs::SetInt("PenIndex", PlayerPrefs::GetInt("PenIndex") + 1);
    const std::string pen = N(PlayerPrefs::GetInt("PenIndex"));
    SendEvent("Pen_" + pen + "_Unlock");
    SendEvent("Pen_" + pen + "_Select");
    PlayerPrefs::SetFloat("LastFilled", 0);
}

}  // namespace cb
