// The gameplay screen's rewarded extras: the skip, the eraser and the granting of a claimed pen.
// Each paid action runs only when a video reports its reward; without a video the request shows
// its notice and nothing here runs.
#include <string>

#include "engine/core/Log.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/outline/DrawOutline.h"
#include "game/pens/PenManager.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

std::string N(int n) { return std::to_string(n); }
using play::EventNumber;

using events::SendEvent;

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
    SendEvent(events::SkipTap(EventNumber()));
    RewardedVideo::Request(Later(this, &UIManager::LoadNextCharacter));
}

void UIManager::ForwardPressed1() { LoadNextCharacter(); }

void UIManager::LoadNextCharacter() {
    keys::ForwardPressed.Set(1);
    keys::CanEnter.Set(1);
    keys::ShowRewardedVideo.Set(1);
    // A skipped picture moves the pen bar like a finished one, while pens remain to earn.
    if (keys::OpenedPenIndex.Get() < int(characterImgs.size())) {
        keys::LastFilled.Set(keys::LastFilled.Get() + 0.2f);
        SetPrefebs();
    }
    SendEvent(events::Skipped(EventNumber()));
    events::SendGameData(events::GameDataLevel(keys::SetLevelNum.Get()), events::kGameDataSkip);
    if (LevelManager* lm = play::Level()) lm->LoadNextCharacter();
    else Log::Error("Skip: no level manager to advance");
}

// ---------------------------------------------------------------- eraser

void UIManager::EreaseReward() {
    SendEvent(events::kEraserPanelButtonTap);
    RewardedVideo::Request(Later(this, &UIManager::EreaseStart));
}

void UIManager::EreaseStart() {
    if (EreaserPanel) EreaserPanel->SetActive(false);
    Character* picture = play::Picture();
    // The player sees the eraser at work: the erasing moves it from stray line to stray line.
    if (picture && picture->Ereaser) picture->Ereaser->SetActive(true);
    DrawOutline* outline = picture ? picture->outlines.get() : DrawOutline::Instance;
    if (outline) {
        outline->EraseAnimation();
    } else {
        Log::Error("Eraser: no outline to erase; on to the completion screen");
        CompleteEndScreen();
    }
    SendEvent(events::kEraserPanelStart);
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
    Log::Warning(std::string("Pens: stored ") + what + " points at earnable pen " + N(i) + " of " + N(n) + "; using " +
                 N(at));
    return penIndexes[size_t(at)];
}

void UIManager::GetPen() {
    // "PenIndex" - 1 is the pen the bar grants now ("PenIndex" 0: nothing granted yet).
    const int p = keys::PenIndex.Get();
    const int selected = PenAt(p == 0 ? 0 : p - 1, "\"PenIndex\"");
    if (penManager) penManager->OnPenChange(selected);
    if (keys::LastFilled.Get() < 1.0f) return;
    const int k = keys::OpenedPenIndex.Get();
    keys::PlayerOpenedPenFromBar(PenAt(k, "\"openedPenIndex\"")).Set(1);
    keys::OpenedPenIndex.Set(k + 1);
    if (keys::PenIndex.Get() == 0) keys::PenIndex.Set(1);
    keys::PenIndex.Set(keys::PenIndex.Get() + 1);
    const int pen = keys::PenIndex.Get();
    SendEvent(events::PenUnlock(pen));
    SendEvent(events::PenSelect(pen));
    keys::LastFilled.Set(0);
}

}  // namespace cb
