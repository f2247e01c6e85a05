// The second stack against a scripted MAX SDK whose callbacks the test raises from a thread of
// its own, as the SDK would: the first load's timing, the back-off and its reset, the reward.
#include <thread>

#include "tests/ads/AdsFixture.h"

namespace cb::test {
namespace {

struct ScriptedMax : IMaxSdk {
    std::function<void()> initialized;
    MaxRewardedCallbacks callbacks;
    std::vector<double> loads;  // game time of each load asked for
    std::vector<std::string> shows;
    bool ready = false;
    World* world = nullptr;

    void SetSdkKey(const std::string&) override {}
    void InitializeSdk(std::function<void()> onInitialized) override { initialized = std::move(onInitialized); }
    void SetRewardedCallbacks(MaxRewardedCallbacks c) override { callbacks = std::move(c); }
    void LoadRewardedAd(const std::string&) override { loads.push_back(world->time.time); }
    bool IsRewardedAdReady(const std::string&) const override { return ready; }
    void ShowRewardedAd(const std::string& unit) override {
        ready = false;
        shows.push_back(unit);
    }
    AdNetworkStatus Status() const override { return {}; }

    // Runs `fn` on a thread that is not the main one, like the SDK's callbacks.
    static void FromSdkThread(const std::function<void()>& fn) { std::thread(fn).join(); }
};

class MaxStack : public AdsFixture {
protected:
    ScriptedMax sdk;

    void StartScripted() {
        Start();
        sdk.world = &world;
        AdServices::SetMax(&sdk);
        StepSeconds(1.1);
        ASSERT_TRUE(sdk.initialized) << "MaxInitialize ran one second after the start";
    }
    // Steps until the stack asks for one more load; the time it took.
    double UntilNextLoad(double limit = 100) {
        size_t before = sdk.loads.size();
        double t0 = world.time.time;
        while (sdk.loads.size() == before && world.time.time - t0 < limit) Step();
        return sdk.loads.size() > before ? sdk.loads.back() - t0 : -1;
    }
    void FailLoad() {
        ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdLoadFailedEvent("unit", {204, "No Fill"}); });
    }
};

TEST_F(MaxStack, FirstLoadComesOneFramePlusSeventeenPointOneSecondsAfterInitialisation) {
    StartScripted();
    ScriptedMax::FromSdkThread(sdk.initialized);
    EXPECT_NEAR(UntilNextLoad(), 17.1 + 2.0 / 60, 1.5 / 60) << "queued, then a frame, 7 s, 0.1 s and 10 s";
}

TEST_F(MaxStack, FailedLoadsBackOffTwoFourEightUpToSixtyFourAndASuccessStartsAgain) {
    StartScripted();
    ScriptedMax::FromSdkThread(sdk.initialized);
    ASSERT_GT(UntilNextLoad(), 0);
    std::vector<double> waits;
    for (int i = 0; i < 8; ++i) {
        FailLoad();
        waits.push_back(UntilNextLoad());
    }
    const double want[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(waits[i], want[i], 2.0 / 60) << "failure " << i + 1;
    EXPECT_EQ(ads->maxAdManager->retryRewardedAttempt, 8) << "no limit on attempts";

    ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdLoadedEvent("unit", {}); });
    Step();
    EXPECT_EQ(ads->maxAdManager->retryRewardedAttempt, 0);
    FailLoad();
    EXPECT_NEAR(UntilNextLoad(), 2, 2.0 / 60);
}

TEST_F(MaxStack, RewardRunsOnceOnTheMainThreadAndAClosedVideoKeepsItsActionUntilTheNextShow) {
    StartScripted();
    ScriptedMax::FromSdkThread(sdk.initialized);
    ASSERT_GT(UntilNextLoad(), 0);

    sdk.ready = true;
    std::vector<std::string> ran;
    std::thread::id rewardThread;
    ads->ShowRewardedAd([&] {
        ran.push_back("first");
        rewardThread = std::this_thread::get_id();
    });
    ASSERT_EQ(sdk.shows.size(), 1u);
    EXPECT_EQ(sinks.Count("ShowRewardMax"), 0) << "the event is checked on a worker first";
    StepSeconds(0.1);
    EXPECT_EQ(sinks.Count("ShowRewardMax"), 1);
    ScriptedMax::FromSdkThread([&] {
        sdk.callbacks.OnAdReceivedRewardEvent("unit", {"coins", 1}, {});
        sdk.callbacks.OnAdReceivedRewardEvent("unit", {"coins", 1}, {});
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
    Step();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(rewardThread, std::this_thread::get_id());

    // Hidden: a new load at once, through the queue.
    size_t loads = sdk.loads.size();
    ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdHiddenEvent("unit", {}); });
    Step();
    EXPECT_EQ(sdk.loads.size(), loads + 1);

    // A video closed before its reward keeps the action; the next show replaces it.
    sdk.ready = true;
    ads->ShowRewardedAd([&] { ran.push_back("unearned"); });
    ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdHiddenEvent("unit", {}); });
    Step();
    EXPECT_TRUE(static_cast<bool>(ads->maxAdManager->rewardAction));
    sdk.ready = true;
    ads->ShowRewardedAd([&] { ran.push_back("second"); });
    ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdReceivedRewardEvent("unit", {"coins", 1}, {}); });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    // A display failure loads again at once and runs nothing.
    sdk.ready = true;
    loads = sdk.loads.size();
    ads->ShowRewardedAd([&] { ran.push_back("failed"); });
    ScriptedMax::FromSdkThread([&] { sdk.callbacks.OnAdDisplayFailedEvent("unit", {-4205, "Ad display failed"}, {}); });
    Step();
    EXPECT_EQ(sdk.loads.size(), loads + 1);
    EXPECT_EQ(ran.size(), 2u);
}

}  // namespace
}  // namespace cb::test
