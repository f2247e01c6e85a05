#pragma once
// The rewarded video as the player sees it on this machine: a panel over everything with the
// "REWARDED VIDEO" label, the network it came from, a countdown of the video's length and a close
// button. The reward is earned when the countdown ends; closing before that earns nothing. While
// it shows, the panel takes every press (nothing of the game below reacts) and the music waits.
//
// It is the ad networks' presenter (AdServices) for as long as it lives.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/services/IAdPresenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace cb {

class RewardedVideoOverlay : public Component, public IAdPresenter {
public:
    static inline RewardedVideoOverlay* Instance = nullptr;

    Ref<GameObject> panel;  // full screen, inactive while no video shows
    Ref<Text> networkLabel;
    Ref<Text> countdown;
    Ref<Text> closeLabel;

    bool Present(const AdPresentation& video, std::function<void()> completed, std::function<void()> closed) override;
    // The close button.
    void Close();

    bool showing() const { return showing_; }
    bool ended() const { return ended_; }
    float remaining() const { return remaining_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void PauseMusic(bool paused);
    void ShowRemaining();

    std::function<void()> completed_, closed_;
    float remaining_ = 0;
    bool showing_ = false, ended_ = false;
};

}  // namespace cb
