#pragma once
// What the first ad stack needs of the AdMob SDK: start it, load a rewarded video for an ad unit,
// show it with a reward callback, and hear the video's events.
//
// Threads: the SDK calls back on a thread of its own, unless SetRaiseAdEventsOnMainThread(true)
// was asked first; then every callback (initialisation, load, reward, the ad's events) runs on
// the main thread, from the SDK's per-frame pump. Load, show and the queries may be called from
// the main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cb {

// What a video earned, in micros of the currency (1,500 micros = 0.0015 of a unit).
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    int64_t Value = 0;
    std::string CurrencyCode;
    PrecisionType Precision = PrecisionType::Unknown;
};

struct AdError {
    int code = 0;
    std::string message;
    const std::string& GetMessage() const { return message; }
};

struct AdReward {
    std::string Type;
    double Amount = 0;
};

// Empty for now: the game sends no keywords or extras with its requests.
struct AdRequest {};

// The events of one loaded video. Set them before showing it.
struct RewardedAdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// One loaded rewarded video. A video plays once; a used or expired one can no longer be shown.
class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void SetEvents(RewardedAdEvents events) = 0;
    // The reward callback runs when the player has earned the reward (not for a video closed
    // early). Showing a video that cannot be shown raises OnAdFullScreenContentFailed.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
};

// The state the diagnostic panel shows.
struct AdNetworkStatus {
    bool initialized = false;
    bool loaded = false;  // a video is ready to show
    bool loading = false;
    std::string lastError;
};

class IAdmobSdk {
public:
    virtual ~IAdmobSdk() = default;
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    // Exactly one of ad and error is set, except for the rare answer with neither.
    using LoadCallback = std::function<void(std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error)>;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) = 0;
    virtual AdNetworkStatus Status() const = 0;
};

}  // namespace cb
