/*
 * Decides when a main picture offers a special level, shows the panel and carries out the player's
 * answer. Check stores the offered number in the SpecialLevel key; Due compares against it, and
 * the later events report it. Accepting goes through a rewarded video, whose callback returns by
 * way of the level manager to Unlock or UnlockRealistic. LoadNextAhead works one picture earlier,
 * so that the images are already loaded when Check asks for them.
 */
#include "game/flow/SpecialLevelOffer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/paint/ArtAhead.h"
#include "game/ui/CanvasHelper.h"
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
    // The callback holds a reference rather than a bare pointer; if the level manager has gone by
    // the time the reward comes, the call does nothing.
    Ref<LevelManager> ref(lm);
    return [ref, action] {
        if (LevelManager* m = ref.get()) (m->*action)();
    };
}

void SetImage(Ref<Image>& img, const std::string& path) {
    if (!img) return;
    img->sprite = Resources::Load<Sprite>(path);
    img->SetNativeSize();
}

void Show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

// The coming offer's images, held from the picture before it until the offer shows.
std::vector<std::shared_ptr<Sprite>>& Ahead() {
    // Static, so the sprites stay held when the level manager that loaded them goes with its
    // scene.
    static std::vector<std::shared_ptr<Sprite>> held;
    return held;
}

}  // namespace

// Picture 8 gives 8 / 4 = 2, unless 2 is the number already stored; 6 gives 0 as it is no multiple
// of 4, and 32 gives 0 as it is past 28. The key holds one number, so the comparison is with the
// last offer only.
int SpecialLevelOffer::Due(int c) {
    if (c == 0 || c > 28 || c % 4 != 0) return 0;
    int n = c / 4;
    return n == keys::SpecialLevel.Get() ? 0 : n;
}

void SpecialLevelOffer::LoadNextAhead(int c) {
    // Releases the images of the previous offer first, even when the next picture has none, so at
    // most one offer's images are held.
    Ahead().clear();
    const int n = Due(CanvasHelper::NextPictureId(c));
    if (n == 0) return;
    for (const std::string& path : {names::SpecialOfferImage(n), names::SpecialImage(n)}) {
        auto sprite = Resources::Load<Sprite>(path);
        // An image that fails to load is skipped, and the other is still prepared.
        if (!sprite) continue;
        ArtAhead::Add(sprite->texture);
        Ahead().push_back(std::move(sprite));
    }
    // The next scene's panel draws its texts like this one.
    if (level_.SpecialLevelPanel)
        if (auto* renderer = level_.world().FindSystem<SceneRenderer>())
            renderer->MakeTextAhead(*level_.SpecialLevelPanel);
}

void SpecialLevelOffer::Check(int c) {
    const int n = Due(c);
    if (n == 0) return;
    // Stored before the panel shows, because the events sent from its buttons read the number back
    // through Offered. It also makes Due return 0 when the same picture loads again.
    keys::SpecialLevel.Set(n);
    SetImage(level_.char1, names::SpecialOfferImage(n));
    SetImage(level_.char2, names::SpecialImage(n));
    Show(level_.SpecialLevelPanel, true);
    SendEvent(events::SpecialPanelShow(keys::SpecialLevel.Get()));
}

void SpecialLevelOffer::Accept() { RewardedVideo::Request(Later(&level_, &LevelManager::UnlockSpecialLevel)); }

// Runs once the video's reward arrives. The entry key and the static flag both outlast this
// scene's level manager, so the gallery scene can read them after the switch.
void SpecialLevelOffer::Unlock() {
    keys::SpecialLevelEnter.Set(1);
    SendEvent(events::SpecialColorItTap(Offered()));
    SceneManager::LoadSceneAsync(names::kGalleryScene);
    LevelManager::isSpecialUnlock = true;
}

void SpecialLevelOffer::Decline() {
    SendEvent(events::SpecialLoseItTap(Offered()));
    // Declining closes the offer so the picture can be played.
    Show(level_.SpecialLevelPanel, false);
}

void SpecialLevelOffer::AcceptRealistic() {
    SendEvent(events::SpecialGlowColorItTap(Offered()));
    RewardedVideo::Request(Later(&level_, &LevelManager::UnlockSpecialRealistic));
}

void SpecialLevelOffer::UnlockRealistic() {
    Show(level_.SpecialLevelPanel, false);
    SendEvent(events::SpecialGlowStart(Offered()));
    Character* picture = level_.currentCharacter.get();
    // The reveal is the picture's Ereaser object being switched on. By now the panel is closed and
    // the start event sent, so a picture without one only leaves a log line.
    if (picture && picture->Ereaser) picture->Ereaser->SetActive(true);
    else Log::Error("Special picture: no realistic objects to show");
}

void SpecialLevelOffer::DeclineRealistic() {
    if (UIManager* ui = play::Screen()) ui->CompleteEndScreen1LoseIt();
    SendEvent(events::SpecialGlowLoseItTap(Offered()));
    // The end screen takes over; the offer is done with.
    Show(level_.SpecialLevelPanel, false);
}

// The panel's actions on the level manager are defined here, beside the offer they forward to. The
// two Unlock actions are also the ones handed to Later as rewards.
void LevelManager::CallSpecialLevel() { offer_.Accept(); }
void LevelManager::UnlockSpecialLevel() { offer_.Unlock(); }
void LevelManager::LoseIt() { offer_.Decline(); }
void LevelManager::CallSpecialRealistic() { offer_.AcceptRealistic(); }
void LevelManager::UnlockSpecialRealistic() { offer_.UnlockRealistic(); }
void LevelManager::LoseItRealistic() { offer_.DeclineRealistic(); }

}  // namespace cb
