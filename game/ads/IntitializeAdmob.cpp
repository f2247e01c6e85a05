/*
 * Keeps one AdMob rewarded video at hand through a cycle of load, show and reload. CallAds
 * initialises the SDK and schedules the first load; a successful load gets its event handlers and
 * is stored in rewardedAd, and those handlers schedule the next load after the video closes or
 * fails to show. SDK callbacks and delayed actions hold a Ref to the component and test it when
 * they run, since the object may be gone by then. Rewards and the close event pass through
 * ThreadDispatcher.
 */
#include "game/ads/IntitializeAdmob.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/services/AdServices.h"
#include "engine/services/AnalyticsServices.h"
#include "game/ads/AdjustCustomEvent.h"
#include "game/ads/AdsManager.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/GameSettings.h"
#include "game/services/ThreadDispatcher.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

// With no facade both switches read false: real ad units, and ads not stopped.
bool TestAdsOn() { return AdsManager::instance && AdsManager::instance->TestAds; }
bool AdsStopped() { return AdsManager::instance && AdsManager::instance->stopAds; }

}  // namespace

void IntitializeAdmob::Awake() {
    instance = this;
    RewardedAdID = GameSettings::Current().admobRewardedAdId;
}

void IntitializeAdmob::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void IntitializeAdmob::OnEnable() {
    // A failure to keep the display awake is logged and does not stop the component from being
    // enabled.
    try {
        Screen::SetSleepTimeout(Screen::NeverSleep);
    } catch (const std::exception& e) {
        Log::Error(std::string("Screen sleep timeout: ") + e.what());
    }
}

void IntitializeAdmob::Start() {
    keys::GallerySelected.Set(0);
    keys::CameFromSplash.Set(1);
}

void IntitializeAdmob::CallAds() {
    IAdmobSdk* sdk = AdServices::GetAdmob();
    if (!sdk) {
        Log::Warning("AdMob: no ad network on this machine");
        return;
    }
    // The show-failure handler relies on this: it calls into the component directly instead of
    // queueing.
    sdk->SetRaiseAdEventsOnMainThread(true);
    Ref<IntitializeAdmob> self = this;
    sdk->Initialize([self] {
        IntitializeAdmob* me = self.get();
        if (!me) return;
        Log::Info("AdMob initialized");
        // Decided now, once: a switch that turns true later in the run loads nothing until the
        // next start.
        if (!AdsStopped() && AdsManager::canShowAdmobRewarded)
            me->Invoke(
                [self] {
                    if (self) self->RequestRewardedVideo();
                },
                10.0f);
    });
}

void IntitializeAdmob::RequestRewardedVideo() {
    // Tested on each request, so reloads already scheduled also end here once ads are stopped or
    // the switch is off.
    if (!AdsManager::canShowAdmobRewarded || AdsStopped()) return;
    IAdmobSdk* sdk = AdServices::GetAdmob();
    if (!sdk) return;
    // Overwrites the field itself, because RegisterEventHandlers reads it again later for the
    // revenue reports.
    if (TestAdsOn()) RewardedAdID = GameSettings::Current().admobTestRewardedAdId;
    Ref<IntitializeAdmob> self = this;
    std::string unit = RewardedAdID;
    sdk->LoadRewardedAd(unit, AdRequest{}, [self, unit](std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error) {
        if (error) {
            Log::Info("Rewarded interstitial ad failed to load an ad with error : " + error->GetMessage());
            return;
        }
        if (!ad) {
            Log::Info("Unexpected error: Rewarded interstitial load event fired with null ad and null error.");
            return;
        }
        Log::Info("Rewarded ad loaded");
        // Comes before the component is tested, so the subscription for this unit is made even if
        // the component has gone.
        if (IGameAnalyticsSdk* ga = AnalyticsServices::GetGameAnalytics()) ga->SubscribeAdMobImpressions(unit);
        IntitializeAdmob* me = self.get();
        if (!me) return;
        // Handlers go on before the ad is stored, so an ad that can be shown already has them. The
        // order also matters because the move below empties the pointer.
        me->RegisterEventHandlers(*ad);
        me->rewardedAd = std::move(ad);
    });
}

bool IntitializeAdmob::IsRewardedVideoAvaialable() { return rewardedAd && rewardedAd->CanShowAd(); }

void IntitializeAdmob::ShowRewardedVideo(std::function<void()> rewardFun) {
    // Availability is tested again here; if the ad can no longer be shown, the reward is dropped
    // and no event is sent.
    if (!IsRewardedVideoAvaialable()) {
        Log::Info("No Video Available!");
        return;
    }
    events::SendEvent(events::kShowRewardAdmob);
    Log::Info("Show Rewarded  Video Low");
    // The reward is queued, not run inside the SDK's callback; an empty function is not queued at
    // all.
    rewardedAd->Show([rewardFun](const AdReward&) {
        if (rewardFun) ThreadDispatcher::Enqueue(rewardFun);
    });
}

void IntitializeAdmob::RegisterEventHandlers(IRewardedAd& ad) {
    Ref<IntitializeAdmob> self = this;
    std::string unit = RewardedAdID;
    RewardedAdEvents e;
    // Captures only the ad unit, so revenue is reported whether or not this component still
    // exists. AppMetrica gets no placement; Adjust is told only while its component is alive.
    e.OnAdPaid = [unit](const AdValue& value) {
        Log::Info("Rewarded ad paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
        AppmetricaAnalytics::ReportRevenue_Admob(&value, AppmetricaAnalytics::AdFormat::Rewarded, unit, nullptr);
        if (AdjustCustomEvent::Instance) AdjustCustomEvent::SendAdmobRevEvent(value);
    };
    e.OnAdImpressionRecorded = [] { Log::Info("Rewarded ad recorded an impression."); };
    e.OnAdClicked = [] { Log::Info("Rewarded ad was clicked."); };
    e.OnAdFullScreenContentOpened = [] { Log::Info("Rewarded ad full screen content opened."); };
    e.OnAdFullScreenContentClosed = [self] {
        // The coroutine has to be started on the main thread, so the whole step is queued and the
        // 2 s count from when the queue runs it.
        ThreadDispatcher::Enqueue([self] {
            Log::Info("Rewarded ad full screen content closed.");
            if (IntitializeAdmob* me = self.get())
                me->StartCoroutine(me->ExecuteWithDelay(
                    [self] {
                        if (self) self->RequestRewardedVideo();
                    },
                    2.0f));
        });
    };
    e.OnAdFullScreenContentFailed = [self](const AdError& error) {
        Log::Info("HandleRewardedAdFailedToLoad event received with message");
        // Raised on the main thread (asked for in CallAds), so the stack can be touched here.
        if (IntitializeAdmob* me = self.get()) me->OnShowFailed();
    };
    ad.SetEvents(std::move(e));
}

// Offline failures return before the count and use up none of the budget. The count rises from 0
// to 15, so the fifteenth failure still schedules a reload and the sixteenth does nothing.
void IntitializeAdmob::OnShowFailed() {
    if (!AdServices::IsNetworkReachable()) return;
    if (rewardedVideoFailedCount >= kShowFailureBudget) return;
    ++rewardedVideoFailedCount;
    Log::Info("Rewarded Video Default Failed ");
    Ref<IntitializeAdmob> self = this;
    StartCoroutine(ExecuteWithDelay(
        [self] {
            if (self) self->RequestRewardedVideo();
        },
        5.0f));
}

// The action is taken by value, so the coroutine keeps its own copy through the wait, after the
// caller's temporary has gone.
Routine IntitializeAdmob::ExecuteWithDelay(std::function<void()> action, float delay) {
    co_await Seconds{delay};
    if (action) action();
}

}  // namespace cb
