/*
 * Runs the AppLovin MAX rewarded video. MaxInitialize starts the SDK once; when that reports back,
 * a chain of waits leads to InitializeRewardedAds, which installs the callbacks and asks for the
 * first video. From then on the callbacks drive the cycle: a hidden or failed display loads again
 * at once, a failed load retries after a growing delay. The reward waits in rewardAction between
 * the show and the SDK's reward callback.
 */
#include "game/ads/Max_Ad_Manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AdServices.h"
#include "engine/services/AnalyticsServices.h"
#include "game/ads/AdjustCustomEvent.h"
#include "game/ads/AdsManager.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/GameSettings.h"
#include "game/services/ThreadDispatcher.h"
#include "game/vocab/Events.h"

namespace cb {

// Doubles with each attempt and stops growing at the sixth: 1 gives 2 s, 3 gives 8 s, 6 and above
// give 64 s.
float Max_Ad_Manager::RetryDelay(int attempt) { return std::pow(2.0f, float(std::min(6, attempt))); }

void Max_Ad_Manager::Awake() {
    const GameSettings& s = GameSettings::Current();
    maxAppId = s.maxSdkKey;
    maxRewardedAdId = s.maxRewardedAdId;
    // The test unit is chosen only if the facade has already set its instance when this runs.
    if (AdsManager::instance && AdsManager::instance->TestAds) maxRewardedAdId = s.maxTestRewardedAdId;
}

void Max_Ad_Manager::MaxInitialize() {
    // One start per component, also when no SDK was found: the flag is set before the lookup, so
    // later calls return here.
    if (started_) return;
    started_ = true;
    Log::Info("Max Initialize");
    IMaxSdk* sdk = AdServices::GetMax();
    if (!sdk) {
        Log::Warning("AppLovin MAX: no ad network on this machine");
        return;
    }
    Ref<Max_Ad_Manager> self = this;
    sdk->SetSdkKey(maxAppId);
    sdk->InitializeSdk([self] {
        // Starting a coroutine and setting the flag touch the component, so they are queued for
        // the main thread, and the component is looked up only when the queue runs.
        ThreadDispatcher::Enqueue([self] {
            if (Max_Ad_Manager* me = self.get()) {
                me->initialized_ = true;
                me->StartCoroutine(me->AfterInitialized());
            }
        });
    });
    if (IGameAnalyticsSdk* ga = AnalyticsServices::GetGameAnalytics()) ga->SubscribeMaxImpressions();
}

// The waits add up: one frame, 7 s, 0.1 s, then 10 s in Invoke, so the first load comes a little
// over 17 s after the SDK is ready.
Routine Max_Ad_Manager::AfterInitialized() {
    co_await NextFrame{};
    co_await Seconds{7.0f};
    co_await Seconds{0.1f};
    Ref<Max_Ad_Manager> self = this;
    Invoke(
        [self] {
            if (self) self->InitializeRewardedAds();
        },
        10.0f);
}

void Max_Ad_Manager::InitializeRewardedAds() {
    IMaxSdk* sdk = AdServices::GetMax();
    if (!sdk) return;
    Ref<Max_Ad_Manager> self = this;
    // Everything but the revenue report waits for the main thread.
    auto onMain = [self](std::function<void(Max_Ad_Manager&)> work) {
        ThreadDispatcher::Enqueue([self, work] {
            if (Max_Ad_Manager* me = self.get()) work(*me);
        });
    };
    MaxRewardedCallbacks cb;
    cb.OnAdLoadedEvent = [onMain](const std::string&, const MaxAdInfo&) {
        onMain([](Max_Ad_Manager& me) {
            Log::Info("Max rewarded ad loaded");
            me.retryRewardedAttempt = 0;
        });
    };
    cb.OnAdLoadFailedEvent = [onMain](const std::string&, const MaxErrorInfo& error) {
        // The error is captured by value, because the reference handed in by the SDK need not
        // outlive the callback.
        onMain([error](Max_Ad_Manager& me) {
            Log::Info("Max rewarded ad failed to load: " + error.Message);
            me.OnLoadFailed();
        });
    };
    cb.OnAdDisplayFailedEvent = [onMain](const std::string&, const MaxErrorInfo&, const MaxAdInfo&) {
        // Reloads without delay and leaves the retry count alone, which only load results change.
        onMain([](Max_Ad_Manager& me) { me.LoadRewardedAd(); });
    };
    cb.OnAdHiddenEvent = [onMain](const std::string&, const MaxAdInfo&) {
        onMain([](Max_Ad_Manager& me) { me.LoadRewardedAd(); });
    };
    cb.OnAdReceivedRewardEvent = [onMain](const std::string&, const MaxReward&, const MaxAdInfo&) {
        onMain([](Max_Ad_Manager& me) {
            if (!me.rewardAction) return;
            // Cleared before it runs: a second reward callback for the same video finds nothing.
            std::function<void()> action = std::move(me.rewardAction);
            // A moved-from function has no guaranteed state, so it is emptied explicitly. Doing
            // this before the call also lets the action request another video without its new
            // reward being wiped.
            me.rewardAction = nullptr;
            action();
        });
    };
    // Runs on whichever thread the SDK calls from, so it captures nothing and works only from its
    // arguments.
    cb.OnAdRevenuePaidEvent = [](const std::string& adUnitId, const MaxAdInfo& info) {
        if (IFirebaseAnalyticsSdk* firebase = AnalyticsServices::GetFirebase())
            firebase->LogEventWithParameters(events::kAdImpression, {{"ad_platform", std::string("AppLovin")},
                                                                     {"ad_source", info.NetworkName},
                                                                     {"ad_unit_name", info.AdUnitIdentifier},
                                                                     {"ad_format", info.AdFormat},
                                                                     {"value", info.Revenue},
                                                                     {"currency", std::string("USD")}});
        if (AdjustCustomEvent::Instance) AdjustCustomEvent::SendMaxRevEvent(info);
        AppmetricaAnalytics::ReportRevenue_Applovin(&info, AppmetricaAnalytics::AdFormat::Rewarded, adUnitId);
    };
    cb.OnAdDisplayedEvent = [](const std::string&, const MaxAdInfo&) {};
    cb.OnAdClickedEvent = [](const std::string&, const MaxAdInfo&) {};
    // Installed before the first load, so that its result already finds the handlers.
    sdk->SetRewardedCallbacks(std::move(cb));
    LoadRewardedAd();
}

void Max_Ad_Manager::OnLoadFailed() {
    // Counted before the delay is computed, so the first retry waits 2 s. A successful load sets
    // the count back to 0.
    ++retryRewardedAttempt;
    Ref<Max_Ad_Manager> self = this;
    Invoke(
        [self] {
            if (self) self->LoadRewardedAd();
        },
        RetryDelay(retryRewardedAttempt));
}

void Max_Ad_Manager::LoadRewardedAd() {
    if (IMaxSdk* sdk = AdServices::GetMax()) sdk->LoadRewardedAd(maxRewardedAdId);
}

bool Max_Ad_Manager::IsRewardedReady() const {
    IMaxSdk* sdk = AdServices::GetMax();
    // Before MaxInitialize has run this is false without asking the SDK.
    return started_ && sdk && sdk->IsRewardedAdReady(maxRewardedAdId);
}

void Max_Ad_Manager::ShowMaxRewardedAd(std::function<void()> rewardFun) {
    if (!IsRewardedReady()) return;
    events::SendEvent(events::kShowRewardMax);
    // Stored before the show, so it is in place for the reward callback. It also replaces an
    // action left over from a video that closed without a reward.
    rewardAction = std::move(rewardFun);
    // Used without a null test because IsRewardedReady has just found the SDK.
    AdServices::GetMax()->ShowRewardedAd(maxRewardedAdId);
}

}  // namespace cb
