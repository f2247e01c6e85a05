#pragma once
// What the second ad stack needs of the AppLovin MAX SDK: start it with its key, load rewarded
// videos by ad unit, ask whether one is ready, show it, and hear the rewarded callbacks.
//
// Threads: every callback may arrive on a thread of the SDK's own; whatever a callback changes in
// the game has to go through the main-thread queue. Calls into the SDK are made from the main
// thread.
#include <functional>
#include <string>

#include "engine/services/IAdmobSdk.h"

namespace cb {

// What the SDK tells about a video: where it came from and what it earned (US dollars).
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "REWARDED"
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0;
    std::string RevenuePrecision;  // "exact", "publisher_defined", "estimated", "undefined"
};

struct MaxErrorInfo {
    int Code = 0;
    std::string Message;
};

struct MaxReward {
    std::string Label;
    int Amount = 0;
};

struct MaxRewardedCallbacks {
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> OnAdLoadedEvent;
    std::function<void(const std::string& adUnitId, const MaxErrorInfo&)> OnAdLoadFailedEvent;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> OnAdDisplayedEvent;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> OnAdClickedEvent;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> OnAdRevenuePaidEvent;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> OnAdHiddenEvent;
    std::function<void(const std::string& adUnitId, const MaxErrorInfo&, const MaxAdInfo&)> OnAdDisplayFailedEvent;
    std::function<void(const std::string& adUnitId, const MaxReward&, const MaxAdInfo&)> OnAdReceivedRewardEvent;
};

class IMaxSdk {
public:
    virtual ~IMaxSdk() = default;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // `onInitialized` is the SDK-initialised event.
    virtual void InitializeSdk(std::function<void()> onInitialized) = 0;
    virtual void SetRewardedCallbacks(MaxRewardedCallbacks callbacks) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual AdNetworkStatus Status() const = 0;
};

}  // namespace cb
