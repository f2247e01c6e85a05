/*
 * Chooses which ad stack answers a rewarded video request and runs the staged start-up of both. A
 * request goes to the second stack if it is ready, then to the first, and otherwise to a fading
 * notice. The start-up and the fade are coroutines of this component. The memory result in
 * ismemoryLimit governs both whether the second stack is started and whether requests may reach
 * it.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/IntitializeAdmob.h"
#include "game/ads/Max_Ad_Manager.h"
#include "game/services/device/DeviceProfile.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void AdsManager::Awake() {
    instance = this;
    world().DontDestroyOnLoad(gameObject());
    // One finger for the whole game.
    world().input.multiTouchEnabled = false;
}

void AdsManager::OnEnable() {
    world().input.multiTouchEnabled = false;
    StartCoroutine(DeviceMemory::AdjustForLowEndDevices());
}

void AdsManager::Start() { StartCoroutine(InitializeAds()); }

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::Activate() {
    // Goes through facadeObject because instance is set only in Awake.
    if (GameObject* g = facadeObject.get(); g && !g->activeSelf()) g->SetActive(true);
}

bool AdsManager::isGreaterThanRequiredMemory() {
    Log::Info("Memory required for the second ad stack: " + std::to_string(MemorySizeRequired) + " MB");
    return DeviceMemory::isGreaterThanRequiredMemory(MemorySizeRequired);
}

bool AdsManager::IsMaxRewardedAvailable() { return ismemoryLimit && maxAdManager && maxAdManager->IsRewardedReady(); }

void AdsManager::ShowRewardedAd(std::function<void()> rewardFun) {
    // The stacks get a function that can be called even when the caller passed an empty one.
    auto wrapped = [rewardFun] {
        if (rewardFun) rewardFun();
    };
    if (IsMaxRewardedAvailable()) {
        maxAdManager->ShowMaxRewardedAd(wrapped);
    } else if (Admob && Admob->IsRewardedVideoAvaialable()) {
        Log::Info("AdMob RewardedVideoAvailable");
        Admob->ShowRewardedVideo(wrapped);
    } else {
        Log::Info("AdMob RewardedVideo not Available");
        GameObject* notice = videoNotAvaiable ? videoNotAvaiable->gameObject() : nullptr;
        if (!notice || notice->activeInHierarchy()) return;
        notice->SetActive(true);
        // A routine of the facade rather than a tween: the screens kill every tween before a
        // scene load, which would leave the notice standing (and every later request ignored).
        if (noticeFade_) StopCoroutine(noticeFade_);
        noticeFade_ = StartCoroutine(FadeNotice());
        return;
    }
    if (videoNotAvaiable) videoNotAvaiable->gameObject()->SetActive(false);
}

void AdsManager::SetNoticeAlpha(float a) {
    if (!videoNotAvaiable) return;
    videoNotAvaiable->color.a = a;
    // The notice's text fades with its image.
    std::vector<Graphic*> graphics;
    videoNotAvaiable->gameObject()->GetComponentsInChildren<Graphic>(graphics);
    // Text is scaled so that it reaches full opacity when the image reaches its peak: at 0.785 the
    // others get 1, at 0.3925 they get 0.5.
    for (Graphic* g : graphics)
        if (g != videoNotAvaiable.get()) g->color.a = a / 0.785f;
}

bool AdsManager::NoticeShowing() const {
    return videoNotAvaiable && videoNotAvaiable->gameObject()->activeInHierarchy();
}

Routine AdsManager::FadeNoticeAlpha(float from, float to, float seconds) {
    // Progress is measured from the start time, not summed per frame. Fading 0 to 0.785 over 1 s
    // gives 0.3925 at 0.5 s, and the call after the loop sets the exact end value.
    for (double t0 = Time::time(), t = 0; t < seconds; t = Time::time() - t0) {
        // Hidden meanwhile by a request that found a video: this fade is over.
        if (!NoticeShowing()) co_return;
        SetNoticeAlpha(from + (to - from) * float(t / seconds));
        co_await NextFrame{};
    }
    SetNoticeAlpha(to);
}

Routine AdsManager::FadeNotice() {
    SetNoticeAlpha(0);
    co_await FadeNoticeAlpha(0, 0.785f, 1.0f);
    // The inner fade returns both when it finishes and when the notice was hidden, so the state
    // has to be tested again before fading out.
    if (!NoticeShowing()) co_return;
    co_await FadeNoticeAlpha(0.785f, 0, 0.5f);
    if (videoNotAvaiable) videoNotAvaiable->gameObject()->SetActive(false);
}

Routine AdsManager::InitializeAds() {
    ismemoryLimit = isGreaterThanRequiredMemory();
    co_await EndOfFrame{};
    if (Admob) Admob->CallAds();
    if (ismemoryLimit) {
        co_await Seconds{1.0f};
        if (maxAdManager) maxAdManager->MaxInitialize();
        co_await Seconds{7.0f};
    } else {
        Log::Info("Initialize Admob");
        // Both branches end in the same seven seconds, so the stored frequency is read about 8 s
        // after CallAds with the second stack and 7 s without it.
        co_await Seconds{7.0f};
    }
    Ads_Frequency = keys::AdsFrequency.Get();
    if (keys::AdsFrequencyOnStart.Get() != 1) keys::AdsFrequencyOnStart.Set(1);
}

}  // namespace cb
