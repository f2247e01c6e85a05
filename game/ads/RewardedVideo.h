#pragma once
// The rewarded-video request of the gameplay code, handed to the ad facade:
//   RewardedVideo::Request([] { /* the reward */ });
// is AdsManager::instance->ShowRewardedAd(...). Without a facade (a test world that built none)
// nothing happens and the reward never runs.
#include <functional>

namespace cb {

class RewardedVideo {
public:
    static void Request(std::function<void()> onReward);
};

}  // namespace cb
