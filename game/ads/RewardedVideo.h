#pragma once
// Where the game asks for a rewarded video. The reward runs only when a network reports it as
// earned; when no video can be shown, a short notice fades in and out and the reward never runs.
// No ad network is on this machine yet, so every request ends in the notice: the buttons that
// need a video tell the player so instead of doing nothing.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cb {

class RewardedVideo {
public:
    static void Request(std::function<void()> onReward);
};

// The "no video" notice of the play screen: invisible until shown for a moment, above everything.
class VideoUnavailableNotice : public Component {
public:
    static inline VideoUnavailableNotice* Instance = nullptr;
    Ref<Image> background;
    Ref<Text> label;
    float fadeSeconds = 0.3f, holdSeconds = 1.4f;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void Show();

private:
    Routine FadeInAndOut();
    void SetAlpha(float a);
    RoutineId running_;
};

}  // namespace cb
