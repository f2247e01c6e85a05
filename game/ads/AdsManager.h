#pragma once
// The one place the game asks for a rewarded video:
//
//   AdsManager::instance->ShowRewardedAd([] { /* the reward */ });
//
// The reward runs on the main thread only when a network reports it as earned. The second stack
// (AppLovin MAX) plays the video when the device's memory class allows it and it has one ready;
// else the first (AdMob) when it has one; else the "no video" notice fades in and out (0.785
// over 1 s, then 0 over 0.5 s) and the reward never runs. A request while the notice still shows
// does nothing at all; a request that finds a video hides the notice at once.
//
// The facade's object lives for the whole run. Its start-up routine starts the first stack at the
// end of its first frame, the second one second later (only on devices above the memory
// requirement), and seven seconds after that copies "Ads_Frequency" and stores
// "Ads_FrequencyOnStart". The object may be built inactive and switched on later with Activate()
// (the age notice of the splash does that once the player has passed it).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace cb {

class IntitializeAdmob;
class Max_Ad_Manager;

class AdsManager : public Component {
public:
    Ref<Image> videoNotAvaiable;
    int MemorySizeRequired = 2048;  // MB
    bool ismemoryLimit = false;     // true: above the requirement, the second stack may be used
    Ref<Max_Ad_Manager> maxAdManager;
    Ref<IntitializeAdmob> Admob;
    bool TestAds = false;
    static inline AdsManager* instance = nullptr;
    bool stopAds = false;
    int Ads_Frequency = 0;
    // Set by the remote configuration from "LED_Reward"; the first stack loads only while true.
    static inline bool canShowAdmobRewarded = false;

    void ShowRewardedAd(std::function<void()> rewardFun);
    bool IsMaxRewardedAvailable();
    bool isGreaterThanRequiredMemory();

    // Switches the facade's object on (and with it the ad start-up), wherever it was built.
    // Nothing happens when it is already on or when there is no facade.
    static void Activate();
    // The facade's object, built active or not; set by the scene code that builds it.
    static inline Ref<GameObject> facadeObject;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine InitializeAds();
    Routine FadeNotice();
    Routine FadeNoticeAlpha(float from, float to, float seconds);
    bool NoticeShowing() const;
    RoutineId noticeFade_;
    void SetNoticeAlpha(float a);
};

}  // namespace cb
