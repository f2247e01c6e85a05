/*
 * Plays a rewarded video as a countdown on a panel and reports back through two callbacks. Awake
 * registers the overlay as presenter; Present then stores the callbacks and starts the count,
 * Update runs it down and fires the completed callback, and Close hides the panel and fires the
 * closed one. showing_ and ended_ decide which of these steps may still act.
 */
#include "game/ads/RewardedVideoOverlay.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AdServices.h"
#include "game/fx/SoundManager.h"

namespace cb {

void RewardedVideoOverlay::Awake() {
    Instance = this;
    AdServices::SetPresenter(this);
    if (panel) panel->SetActive(false);
}

void RewardedVideoOverlay::OnDestroy() {
    // Cleared only while it is still this overlay, so a presenter registered later stays in place.
    if (AdServices::GetPresenter() == this) AdServices::SetPresenter(nullptr);
    if (Instance == this) Instance = nullptr;
}

bool RewardedVideoOverlay::Present(const AdPresentation& video, std::function<void()> completed,
                                   std::function<void()> closed) {
    // Refused before anything is stored: a running video keeps its own callbacks, and neither new
    // one is called.
    if (showing_ || !panel) return false;
    completed_ = std::move(completed);
    closed_ = std::move(closed);
    remaining_ = std::max(0.0f, video.lengthSeconds);
    showing_ = true;
    ended_ = false;
    if (networkLabel) networkLabel->text = video.network;
    if (closeLabel) closeLabel->text = "CLOSE";
    ShowRemaining();
    panel->SetActive(true);
    panel->SetAsLastSibling();
    PauseMusic(true);
    Log::Info("Rewarded video showing (" + video.network + ")");
    return true;
}

void RewardedVideoOverlay::Close() {
    if (!showing_) return;
    showing_ = false;
    if (panel) panel->SetActive(false);
    PauseMusic(false);
    Log::Info(ended_ ? "Rewarded video closed after its end" : "Rewarded video closed before its end");
    completed_ = nullptr;
    // showing_ is already false and closed_ is moved out first, so the callback can present
    // another video without its callbacks being lost.
    if (auto closed = std::move(closed_)) closed();
}

void RewardedVideoOverlay::Update() {
    if (!showing_ || ended_) return;
    // A video plays in real time, whatever the game's time scale.
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        ended_ = true;
        ShowRemaining();
        if (auto completed = std::move(completed_)) completed();
        return;
    }
    ShowRemaining();
}

void RewardedVideoOverlay::ShowRemaining() {
    if (!countdown) return;
    // Rounded up: 4.2 s left shows 5, and 1 stays until the countdown has ended.
    countdown->text = ended_ ? "REWARD EARNED" : std::to_string(int(std::ceil(remaining_)));
}

void RewardedVideoOverlay::PauseMusic(bool paused) {
    // Found, not made: a run without a sound manager has no music to pause.
    SoundManager* sound = world().FindObjectOfType<SoundManager>();
    if (!sound) return;
    if (AudioSource* music = sound->Channel(AudioSources::BGMusic)) paused ? music->Pause() : music->UnPause();
}

}  // namespace cb
