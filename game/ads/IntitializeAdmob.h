#pragma once
// The first ad stack, on the AdMob SDK: at most one rewarded video loaded, shown on request, the
// reward delivered through the main-thread queue, and a reload after each use.
//
//   CallAds                 SDK events on the main thread; initialise; if loads are allowed
//                           ("LED_Reward" already applied and ads not stopped), the first load
//                           10 s after the SDK reports it is ready. Otherwise none this run.
//   RequestRewardedVideo    one load; failures are logged and not retried
//   closed video            reload 2 s later
//   failed show             reload 5 s later, only with a network, at most 15 times a run
//
// Two start duties come with it: the display is kept awake while the game runs, and every start
// stores "GallerySelected" = 0 and "CameFromSplash" = 1.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/IAdmobSdk.h"

namespace cb {

class IntitializeAdmob : public Component {
public:
    static inline IntitializeAdmob* instance = nullptr;
    std::shared_ptr<IRewardedAd> rewardedAd;
    std::string RewardedAdID;  // from the settings; the network's test unit with test ads
    int rewardedVideoFailedCount = 0;

    static constexpr int kShowFailureBudget = 15;

    void CallAds();
    void RequestRewardedVideo();
    bool IsRewardedVideoAvaialable();
    void ShowRewardedVideo(std::function<void()> rewardFun);
    // Waits `delay` seconds of game time, then runs `action`; ends with this component's object.
    Routine ExecuteWithDelay(std::function<void()> action, float delay);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RegisterEventHandlers(IRewardedAd& ad);
    void OnShowFailed();
};

}  // namespace cb
