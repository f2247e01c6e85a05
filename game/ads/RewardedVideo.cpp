/*
 * Passes a reward request on to the ad facade, or logs a warning and drops the callback when there
 * is none.
 */
#include "game/ads/RewardedVideo.h"

#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"

namespace cb {

void RewardedVideo::Request(std::function<void()> onReward) {
    if (AdsManager* ads = AdsManager::instance) {
        ads->ShowRewardedAd(std::move(onReward));
        return;
    }
    Log::Warning("Rewarded video requested, but the game has no ad facade");
}

}  // namespace cb
