#pragma once
// The second ad stack, on the AppLovin MAX SDK: one rewarded video always loading or loaded,
// failed loads retried after 2, 4, 8, 16, 32 and then every 64 s without limit (a success starts
// the sequence again), a reload when a video closes or fails to display, and the reward of the
// video showing run once. The first load starts one frame plus 17.1 s after the SDK reports it
// is ready.
//
// The SDK calls back on a thread of its own: every callback that touches this stack goes
// through the main-thread queue first; only the revenue report is made where it arrives.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/IMaxSdk.h"

namespace cb {

class Max_Ad_Manager : public Component {
public:
    std::string maxAppId;         // the SDK key, from the settings
    std::string maxRewardedAdId;  // from the settings; the fixed test unit with test ads
    int retryRewardedAttempt = 0;
    std::function<void()> rewardAction;

    // 2^min(6, attempt) seconds.
    static float RetryDelay(int attempt);

    void MaxInitialize();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void ShowMaxRewardedAd(std::function<void()> rewardFun);
    // Whether the SDK has a video ready for maxRewardedAdId (false before the SDK is started).
    bool IsRewardedReady() const;
    bool initialized() const { return initialized_; }

    void Awake() override;

private:
    Routine AfterInitialized();
    void OnLoadFailed();
    bool started_ = false;
    bool initialized_ = false;
};

}  // namespace cb
