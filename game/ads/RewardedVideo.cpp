#include "game/ads/RewardedVideo.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace cb {

void RewardedVideo::Request(std::function<void()>) {
    Log::Info("Rewarded video requested; none is available");
    if (VideoUnavailableNotice* n = VideoUnavailableNotice::Instance) n->Show();
}

void VideoUnavailableNotice::Show() {
    gameObject()->SetAsLastSibling();
    if (running_) StopCoroutine(running_);
    running_ = StartCoroutine(FadeInAndOut());
}

void VideoUnavailableNotice::SetAlpha(float a) {
    if (background) background->color.a = 0.85f * a;
    if (label) label->color.a = a;
}

Routine VideoUnavailableNotice::FadeInAndOut() {
    // Real time: the notice should not wait on a paused or slowed game.
    for (double t0 = Time::unscaledTime(), t = 0; t < fadeSeconds; t = Time::unscaledTime() - t0) {
        SetAlpha(float(t / fadeSeconds));
        co_await NextFrame{};
    }
    SetAlpha(1);
    co_await Realtime{holdSeconds};
    for (double t0 = Time::unscaledTime(), t = 0; t < fadeSeconds; t = Time::unscaledTime() - t0) {
        SetAlpha(1 - float(t / fadeSeconds));
        co_await NextFrame{};
    }
    SetAlpha(0);
    running_ = {};
}

}  // namespace cb
