// The facade's choice of stack, the notice, the start-up routine and the two stacks' timings,
// over the simulated networks on the test clock.
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsDiagnostics.h"
#include "game/ads/RewardedVideo.h"
#include "tests/ads/AdsFixture.h"

namespace cb::test {
namespace {

// Drives the facade from a cold start to a shown video or the notice and checks the network on
// screen, the logged lines and the recorded events. Fill rates, memory and settings must be set
// before Start, which builds the networks and the facade from them; after that, time passes only
// through stepped frames. Tests with several cases call TearDown and SetUp between them for an
// empty world and log. Fill rates and memory are fixture fields that SetUp leaves alone, so they
// carry over from one case to the next.
class AdsFacade : public AdsFixture {
protected:
    bool NoticeShowing() { return ads->videoNotAvaiable && ads->videoNotAvaiable->gameObject()->activeInHierarchy(); }
    // Gives an empty string when there is no overlay, no video showing or no label, so a case that
    // expects no video compares with "" like the others.
    std::string ShowingNetwork() {
        return overlay() && overlay()->showing() && overlay()->networkLabel ? overlay()->networkLabel->text : "";
    }
};

TEST_F(AdsFacade, ChoosesTheSecondStackOnlyWithTheMemoryClassAndAReadyVideo) {
    struct Case {
        const char* name;
        int memoryMb;
        double maxFill, admobFill;
        const char* network;  // "" : the notice
        const char* event;
    } cases[] = {
        {"both ready, enough memory", 4096, 1, 1, "AppLovin", "ShowRewardMax"},
        {"both ready, too little memory", 2048, 1, 1, "AdMob", "ShowRewardAdmob"},
        {"second without a video", 4096, 0, 1, "AdMob", "ShowRewardAdmob"},
        {"neither has a video", 4096, 0, 0, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass tears down what gtest's own SetUp made, and the last SetUp is left for
        // gtest's TearDown, so the calls stay paired.
        TearDown();
        SetUp();
        deviceMemoryMb = c.memoryMb;
        maxConfig.fillRate = c.maxFill;
        admobConfig.fillRate = c.admobFill;
        Start();
        // Long enough for both stacks: the first has its video at about 11.5 s, the second at
        // about 19.1 s (1 s to its start, 0.5 s to initialise, 17.1 s of waits, 0.5 s to load).
        StepSeconds(25);
        int ran = 0;
        ads->ShowRewardedAd([&] { ++ran; });
        // The show event is checked on a pool worker and then queued, so it can be counted only
        // after some frames.
        StepSeconds(0.2);
        EXPECT_EQ(ShowingNetwork(), c.network);
        if (c.event) {
            EXPECT_EQ(sinks.Count(c.event), 1);
            EXPECT_FALSE(NoticeShowing());
            WatchVideo();
            EXPECT_EQ(ran, 1) << "the reward ran once, after the video";
        } else {
            EXPECT_TRUE(NoticeShowing());
            EXPECT_EQ(Logged("AdMob RewardedVideo not Available"), 1);
            // Outlasts the whole notice, which takes 1 s to fade in and 0.5 s to fade out.
            StepSeconds(2);
            EXPECT_FALSE(NoticeShowing());
            EXPECT_EQ(ran, 0);
        }
    }
}

TEST_F(AdsFacade, TheNoticeFadesInAndOutOnceAndASecondRequestMeanwhileDoesNothing) {
    admobConfig.fillRate = 0;
    maxConfig.fillRate = 0;
    Start();
    StepSeconds(1);
    int ran = 0;
    RewardedVideo::Request([&] { ++ran; });
    StepSeconds(0.5);
    // Halfway through the one-second fade-in: 0.785 * 0.5 is about 0.39.
    EXPECT_NEAR(ads->videoNotAvaiable->color.a, 0.785f * 0.5f, 0.03f);
    RewardedVideo::Request([&] { ++ran; });
    StepSeconds(0.5);
    // Had the second request restarted the fade, the alpha would be back at about 0.39 here.
    EXPECT_NEAR(ads->videoNotAvaiable->color.a, 0.785f, 0.03f) << "the first fade went on undisturbed";
    StepSeconds(0.25);
    // The fade-out takes half a second, so 0.25 s into it half the alpha is left.
    EXPECT_NEAR(ads->videoNotAvaiable->color.a, 0.785f / 2, 0.03f);
    StepSeconds(0.3);
    EXPECT_FALSE(NoticeShowing());
    // The request made during the fade is still logged; it only leaves the running fade alone.
    EXPECT_EQ(Logged("AdMob RewardedVideo not Available"), 2);
    EXPECT_EQ(ran, 0);
    RewardedVideo::Request([&] { ++ran; });
    EXPECT_TRUE(NoticeShowing()) << "a later request shows it again";
}

TEST_F(AdsFacade, RequestsInTheFirstSecondsShowTheNoticeAndAFoundVideoHidesIt) {
    Start();
    StepSeconds(0.2);
    int ran = 0;
    ads->ShowRewardedAd([&] { ++ran; });
    EXPECT_TRUE(NoticeShowing()) << "no stack has loaded yet";
    // Falls between the two first loads, 11.5 s and about 19.1 s, so the first stack plays even
    // though the memory would allow the second.
    StepSeconds(13);
    ASSERT_TRUE(ads->Admob->IsRewardedVideoAvaialable());
    RewardedVideo::Request([&] { ++ran; });  // the notice is gone by now; a new one would show
    EXPECT_EQ(ShowingNetwork(), "AdMob");
    WatchVideo();
    EXPECT_EQ(ran, 1);

    // A notice still fading when a video is found disappears at once.
    maxConfig.fillRate = 0;
    // The zero fill rate set just above survives this restart, because SetUp resets the delays but
    // not the fill rates.
    TearDown();
    SetUp();
    admobConfig.fillRate = 1;
    Start();
    StepSeconds(0.2);
    ads->ShowRewardedAd(nullptr);
    ASSERT_TRUE(NoticeShowing());
    // The first stack's video arrives while the notice would still be up: pretend the player
    // asked again the moment it came.
    StepSeconds(11.5);
    ASSERT_TRUE(ads->Admob->IsRewardedVideoAvaialable());
    // The notice from 0.2 s faded out long ago, so it is put back by hand. No frame runs before
    // the check below, so only the request itself can have hidden it.
    ads->videoNotAvaiable->gameObject()->SetActive(true);
    ads->ShowRewardedAd(nullptr);
    EXPECT_FALSE(NoticeShowing());
}

TEST_F(AdsFacade, ANullRewardPlaysTheVideoAndRunsNothing) {
    Start();
    StepSeconds(25);
    ads->ShowRewardedAd(nullptr);
    StepSeconds(0.1);
    EXPECT_EQ(ShowingNetwork(), "AppLovin");
    WatchVideo();
    EXPECT_FALSE(overlay()->showing());
    // The second stack asks for its next video as soon as one is hidden, and a load takes 0.5 s
    // here.
    StepSeconds(1);
    EXPECT_TRUE(ads->maxAdManager->IsRewardedReady()) << "the next video was loaded after the close";
}

TEST_F(AdsFacade, StartUpRoutineStartsTheStacksAndStoresTheFrequency) {
    PlayerPrefs::DeleteKey("Ads_FrequencyOnStart");
    PlayerPrefs::SetInt("Ads_Frequency", 2);
    // This value and the next are the opposite of what is expected below, so the checks prove that
    // the start-up wrote them.
    PlayerPrefs::SetInt("GallerySelected", 1);
    PlayerPrefs::SetInt("CameFromSplash", 0);
    Start();
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt("GallerySelected"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CameFromSplash"), 1);
    EXPECT_FALSE(world.input.multiTouchEnabled);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    StepSeconds(1.1);
    EXPECT_EQ(Logged("Max Initialize"), 1);
    // Checked while it is still too early: the frequency is stored later in the routine, within
    // the 7.1 s stepped next.
    EXPECT_NE(PlayerPrefs::GetInt("Ads_FrequencyOnStart"), 1);
    StepSeconds(7.1);
    EXPECT_EQ(ads->Ads_Frequency, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Ads_FrequencyOnStart"), 1);
    EXPECT_EQ(sinks.gaSubscriptions.front(), "max") << "GameAnalytics hears the second SDK's impressions";
}

TEST_F(AdsFacade, BelowTheMemoryRequirementTheSecondStackNeverStarts) {
    deviceMemoryMb = 2048;  // equal is not above
    Start();
    // Well past the 19 s or so at which the second stack would have had a video, so its silence is
    // not just a matter of waiting.
    StepSeconds(30);
    EXPECT_FALSE(ads->ismemoryLimit);
    EXPECT_EQ(Logged("Initialize Admob"), 1);
    EXPECT_EQ(Logged("Max Initialize"), 0);
    EXPECT_FALSE(max->Status().initialized);
}

TEST_F(AdsFacade, BuiltInactiveItWaitsForActivation) {
    Start(false);
    GameObject* facade = BuildAdsFacade(world, false);
    // The second call asks for an active facade but gets the existing one, still inactive: the
    // instance stays null through the next 5 s.
    EXPECT_EQ(BuildAdsFacade(world, true), facade) << "one facade a run";
    StepSeconds(5);
    EXPECT_EQ(AdsManager::instance, nullptr);
    EXPECT_FALSE(admob->Status().initialized);
    AdsManager::Activate();
    ASSERT_NE(AdsManager::instance, nullptr);
    StepSeconds(2);
    EXPECT_TRUE(admob->Status().initialized);
}

TEST_F(AdsFacade, FirstStackLoadsTenSecondsAfterInitialisationOnlyWhenAllowedAlready) {
    Start();
    StepSeconds(20);
    // Initialised at the end of frame 1 + 0.5 s, loaded 10 s later after a 1 s load.
    auto loaded = TimesOf("Rewarded ad loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NEAR(loaded[0], 0.5 + 10 + 1, 0.1);
    EXPECT_EQ(sinks.gaSubscriptions.back(), "admob:") << "GameAnalytics hears each loaded video";

    TearDown();
    SetUp();
    // Must follow SetUp, which sets the flag to true, and precede Start.
    AdsManager::canShowAdmobRewarded = false;  // "LED_Reward" not applied yet
    Start();
    // Passes the initialisation at 0.5 s, the moment at which the stack looks at the flag; setting
    // it afterwards changes nothing.
    StepSeconds(1);
    ASSERT_TRUE(admob->Status().initialized);
    AdsManager::canShowAdmobRewarded = true;  // too late for this run
    StepSeconds(30);
    EXPECT_EQ(Logged("Rewarded ad loaded"), 0);
    EXPECT_FALSE(ads->Admob->IsRewardedVideoAvaialable());

    TearDown();
    SetUp();
    GameSettings::Current().stopAds = true;
    Start();
    StepSeconds(20);
    EXPECT_EQ(Logged("Rewarded ad loaded"), 0) << "stopped ads load nothing";
}

TEST_F(AdsFacade, FirstStackReloadsTwoSecondsAfterACloseWithOrWithoutTheReward) {
    // Too little memory for the second stack, so each show below goes to the first.
    deviceMemoryMb = 1024;
    Start();
    StepSeconds(12);
    for (bool toTheEnd : {true, false}) {
        SCOPED_TRACE(toTheEnd ? "watched" : "closed early");
        ASSERT_TRUE(ads->Admob->IsRewardedVideoAvaialable());
        int ran = 0;
        ads->ShowRewardedAd([&] { ++ran; });
        StepSeconds(0.1);
        double closedAt = world.time.time;
        WatchVideo(toTheEnd ? 1e9 : 1.0);
        // WatchVideo steps another 0.1 s after closing the video; taking that off gives the time
        // of the close itself.
        closedAt = world.time.time - 0.1;
        EXPECT_EQ(ran, toTheEnd ? 1 : 0);
        EXPECT_FALSE(ads->Admob->IsRewardedVideoAvaialable()) << "a used video does not play again";
        StepSeconds(3.5);
        auto loaded = TimesOf("Rewarded ad loaded");
        ASSERT_GE(loaded.size(), 2u);
        EXPECT_NEAR(loaded.back() - closedAt, 2 + 1, 0.1) << "reload 2 s after the close, 1 s to load";
    }
}

TEST_F(AdsFacade, FirstStackRetriesFailedShowsFifteenTimesARunWithANetworkOnly) {
    deviceMemoryMb = 1024;
    admobConfig.showFailureRate = 1;
    Start();
    StepSeconds(12);
    int shows = 0;
    // Ends by itself once no video is reloaded; the bound of 20 only stops the loop if the retry
    // limit fails to hold.
    for (; shows < 20 && ads->Admob->IsRewardedVideoAvaialable(); ++shows) {
        ads->ShowRewardedAd([] { ADD_FAILURE() << "a failed video earns nothing"; });
        StepSeconds(6.5);  // the failure, 5 s, a 1 s load
    }
    EXPECT_EQ(shows, 16) << "the first show and 15 reloads";
    EXPECT_EQ(Logged("Rewarded Video Default Failed "), 15);
    // One more than the retries: the 16th failure is reported too, but starts no reload.
    EXPECT_EQ(Logged("HandleRewardedAdFailedToLoad event received with message"), 16);
    EXPECT_EQ(ads->Admob->rewardedVideoFailedCount, 15);

    TearDown();
    SetUp();
    deviceMemoryMb = 1024;
    admobConfig.showFailureRate = 1;
    Start();
    StepSeconds(12);
    // Cut only after the first load, so that there is a video to fail; Start installs its own
    // reachability check and would overwrite an earlier one.
    AdServices::SetReachability([] { return false; });
    ads->ShowRewardedAd(nullptr);
    StepSeconds(7);
    EXPECT_EQ(Logged("Rewarded Video Default Failed "), 0) << "no network, no retry";
    EXPECT_FALSE(ads->Admob->IsRewardedVideoAvaialable());
}

TEST_F(AdsFacade, SettingsSwitchTestUnitsOnAndAWrongTypeKeepsTheDefault) {
    // The load succeeds despite the wrong type, which costs only that one key. It comes before
    // Start because the second stack takes its unit at creation.
    ASSERT_TRUE(GameSettings::LoadFromText(
        R"({"testAds": true, "stopAds": "yes", "admobRewardedAdId": "real-admob", "maxRewardedAdId": "real-max"})",
        "settings.json"));
    EXPECT_TRUE(GameSettings::Current().testAds);
    EXPECT_FALSE(GameSettings::Current().stopAds);
    EXPECT_EQ(Logged("Settings: \"stopAds\" in settings.json is not true or false; the default stays"), 1);
    Start();
    EXPECT_TRUE(ads->TestAds);
    EXPECT_EQ(ads->maxAdManager->maxRewardedAdId, GameSettings::Current().maxTestRewardedAdId) << "at creation";
    EXPECT_EQ(ads->Admob->RewardedAdID, "real-admob");
    // The first stack's load begins at about 10.5 s and swaps in the test unit; the video arrives
    // at about 11.5 s and brings the subscription checked below.
    StepSeconds(13);
    EXPECT_EQ(ads->Admob->RewardedAdID, GameSettings::Current().admobTestRewardedAdId) << "at its first load";
    EXPECT_EQ(sinks.gaSubscriptions.back(), "admob:" + GameSettings::Current().admobTestRewardedAdId);
}

TEST_F(AdsFacade, DiagnosticsPanelShowsBothNetworksStateWithoutTheirIds) {
    maxConfig.fillRate = 0;
    GameSettings::Current().maxRewardedAdId = "secret-unit";
    Start();
    // Timed for exactly two failed loads: the first fails at about 19.1 s, the retry 2 s later
    // fails at about 21.6 s, and the next, after 4 s more, is not due until about 25.6 s.
    StepSeconds(24);
    AdsDiagnostics::Open();
    Step();
    GameObject* panel = world.Find("AdsManager/AdsCanvas/AdsDiagnostics");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    std::string text = AdsDiagnostics::Instance->body->text;
    for (const char* part : {"ADMOB\ninitialised: yes   video: loaded", "failed shows: 0 of 15", "loads allowed: yes",
                             "APPLOVIN MAX\nused on this device: yes", "load retries: 2", "last error: No Fill"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    EXPECT_EQ(text.find("secret-unit"), std::string::npos);
    AdsDiagnostics::Instance->Close();
    EXPECT_FALSE(panel->activeInHierarchy());
}

}  // namespace
}  // namespace cb::test
