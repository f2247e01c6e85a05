/*
 * Plays the bot's side of a rewarded video in three waits: for it to come up, for its end if
 * wanted, and for it to go away after the close tap.
 */
#include "app/BotVideo.h"

#include "app/Bot.h"
#include "engine/core/World.h"
#include "game/ads/RewardedVideoOverlay.h"

namespace cb {
namespace {

constexpr float kVideoWait = 5.0f;  // seconds for a requested video to come up
constexpr const char* kCloseButton = "AdsManager/AdsCanvas/RewardedVideo/CloseButton";

// A missing overlay counts as not showing, which also satisfies the wait after the close tap.
bool Showing() { return RewardedVideoOverlay::Instance && RewardedVideoOverlay::Instance->showing(); }

}  // namespace

Routine BotWatchVideo(Bot& bot, bool toTheEnd) {
    const std::string step = toTheEnd ? "watch" : "close-video";
    for (double t0 = Time::time(); !Showing(); co_await NextFrame{}) {
        if (Time::time() - t0 > kVideoWait) {
            bot.Fail(step + ": no rewarded video came up within " + std::to_string(int(kVideoWait)) + " s");
            co_return;
        }
    }
    while (toTheEnd && Showing() && !RewardedVideoOverlay::Instance->ended()) co_await NextFrame{};
    co_await bot.TapPath(kCloseButton);
    for (int frames = 0; Showing(); ++frames) {
        // Counted in frames, not seconds: about half a second at 60 frames a second.
        if (frames > 30) {
            bot.Fail(step + ": the video's close button did not close it");
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace cb
