// The simulated networks on their own, on a test clock: delays, outcomes, expiry, failures,
// threads and seeds; and the ads.json reader.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "platform/services/AdClock.h"
#include "platform/services/SimAdmobNetwork.h"
#include "platform/services/SimAdsConfig.h"
#include "platform/services/SimMaxNetwork.h"

namespace cb::test {
namespace {

// Runs the simulated ad networks on a clock that moves only when a test advances it, so delays of
// many seconds take no real waiting. A test sets up a config, builds a network from it, asks for
// videos and shows them, then compares the events that came back. Advance() is the heart of this:
// it moves the clock and lets the network finish what has fallen due before the test looks. A
// second fixture further down captures log lines and checks how ads.json is read.
class SimNetworks : public ::testing::Test {
protected:
    AdClock clock;
    // The presenter is set through a static call, so one left by an earlier test would still be
    // there. With none, videos play out on the clock alone.
    void SetUp() override { AdServices::SetPresenter(nullptr); }

    // The order matters: the clock makes work due, Settle() lets the network do it, and the pump
    // then delivers the events waiting for the main thread. Pumping before Settle() would leave
    // those events until the next call.
    void Advance(double seconds, SimAdmobNetwork& n) {
        clock.Advance(seconds);
        n.Settle();
        n.PumpMainThread();
    }
    // There is no pump here, because this network calls back on its own thread.
    void Advance(double seconds, SimMaxNetwork& n) {
        clock.Advance(seconds);
        n.Settle();
    }

    // The answered flag is needed because a network may answer with neither an ad nor an error,
    // which otherwise looks the same as no answer yet.
    struct Load {
        std::shared_ptr<IRewardedAd> ad;
        std::optional<AdError> error;
        bool answered = false;
    };
    // Asks for one video and moves the clock on; the answer lands in the result when it comes.
    std::shared_ptr<Load> LoadOne(SimAdmobNetwork& n, double advance) {
        // Shared with the callback, because the answer may come after this function has returned:
        // with a 3 second delay and an advance of 2.9, it arrives during a later Advance().
        auto out = std::make_shared<Load>();
        n.LoadRewardedAd("unit", {}, [out](std::shared_ptr<IRewardedAd> ad, std::optional<AdError> e) {
            *out = {ad, e, true};
        });
        Advance(advance, n);
        return out;
    }
};

TEST_F(SimNetworks, AdmobInitialisesAfterItsDelayOnItsThreadOrOnTheMainPump) {
    for (bool onMain : {false, true}) {
        SCOPED_TRACE(onMain ? "main-thread events" : "network-thread events");
        SimAdmobConfig c;
        c.initDelay = 2;
        SimAdmobNetwork n(clock, c, 1);
        n.SetRaiseAdEventsOnMainThread(onMain);
        // Atomic because in the first pass the callback runs on the network's thread. The thread
        // id is written before the increment, so it can be read once the count is seen to be 1.
        std::atomic<int> calls{0};
        std::thread::id where;
        n.Initialize([&] {
            where = std::this_thread::get_id();
            ++calls;
        });
        Advance(1.9, n);
        EXPECT_EQ(calls, 0);
        // Done by hand instead of through Advance(), which would also pump and so hide the moment
        // when the network has finished but a main-thread event has not yet been delivered. The
        // clock is now at 2.1, past the delay of 2.
        clock.Advance(0.2);
        n.Settle();
        EXPECT_EQ(calls, onMain ? 0 : 1) << "main-thread events wait for the pump";
        n.PumpMainThread();
        EXPECT_EQ(calls, 1);
        // Checks both passes at once: the callback must be on this thread with main-thread events
        // and must not be without them.
        EXPECT_EQ(where == std::this_thread::get_id(), onMain);
        EXPECT_TRUE(n.Status().initialized);
    }
}

TEST_F(SimNetworks, AdmobLoadsAnswerAfterTheirDelayByFillAndNoAnswerRates) {
    // Rates of exactly 0 or 1 make each outcome certain whatever the seed. The last two rows keep
    // the fill rate at 1 to show that a missing answer and a missing network both win over it.
    struct Case {
        const char* name;
        double fill, noAnswer;
        bool reachable;
        bool ad;
        const char* error;  // nullptr: none
    } cases[] = {
        {"filled", 1, 0, true, true, nullptr},
        {"no fill", 0, 0, true, false, "No fill."},
        {"neither ad nor error", 1, 1, true, false, nullptr},
        {"no network", 1, 0, false, false, "Network error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAdmobConfig cfg;
        cfg.fillRate = c.fill;
        cfg.noAnswerRate = c.noAnswer;
        cfg.loadDelay = 3;
        SimAdmobNetwork n(clock, cfg, 1, c.reachable);
        // Stops at 2.9 of the 3 seconds to see that nothing comes early; the next advance takes
        // the clock to 3.1.
        auto got = LoadOne(n, 2.9);
        EXPECT_FALSE(got->answered);
        Advance(0.2, n);
        EXPECT_TRUE(got->answered);
        EXPECT_EQ(bool(got->ad), c.ad);
        EXPECT_EQ(got->error ? got->error->message : "", c.error ? c.error : "");
        EXPECT_EQ(n.Status().loaded, c.ad);
    }
}

TEST_F(SimNetworks, AdmobVideoExpiresAndPlaysOnlyOnce) {
    SimAdmobConfig cfg;
    cfg.loadDelay = 0;
    cfg.expiry = 100;
    cfg.videoLength = 5;
    SimAdmobNetwork n(clock, cfg, 1);
    // The handlers then run inside PumpMainThread() on the test's own thread, so the event list
    // and the reward count need no lock.
    n.SetRaiseAdEventsOnMainThread(true);
    std::vector<std::string> events;
    auto subscribe = [&](IRewardedAd& ad) {
        RewardedAdEvents e;
        e.OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
        e.OnAdImpressionRecorded = [&] { events.push_back("impression"); };
        e.OnAdPaid = [&](const AdValue& v) {
            events.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
        };
        e.OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
        e.OnAdFullScreenContentFailed = [&](const AdError& err) { events.push_back("failed: " + err.message); };
        ad.SetEvents(e);
    };

    auto a = LoadOne(n, 0)->ad;
    ASSERT_TRUE(a);
    subscribe(*a);
    int rewards = 0;
    a->Show([&](const AdReward&) { ++rewards; });
    EXPECT_FALSE(a->CanShowAd()) << "a shown video is used";
    // Lets the show begin at the current time before the clock jumps over the video's 5 seconds.
    Advance(0, n);
    Advance(5, n);  // plays unseen: no presenter
    EXPECT_EQ(rewards, 1);
    // The config above sets neither value nor currency, so "1500 EUR" also pins the defaults.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500 EUR", "closed"}));
    events.clear();
    // A refused show reports through the failure event, a moment later and not from within Show(),
    // which is why the clock moves on 0.3 seconds before the check.
    a->Show([&](const AdReward&) { ++rewards; });
    Advance(0.3, n);
    EXPECT_EQ(events, std::vector<std::string>{"failed: The ad has already been shown."});

    auto b = LoadOne(n, 0)->ad;
    ASSERT_TRUE(b);
    subscribe(*b);
    EXPECT_TRUE(b->CanShowAd());
    // Exactly the expiry time, so a video is already too old at 100 seconds, not only after it.
    Advance(100, n);
    EXPECT_FALSE(b->CanShowAd());
    EXPECT_FALSE(n.Status().loaded);
    events.clear();
    b->Show([&](const AdReward&) { ++rewards; });
    Advance(0.3, n);
    EXPECT_EQ(events, std::vector<std::string>{"failed: The ad has expired."});
    // The count is shared by all three shows; only the first, which played to its end, added to
    // it.
    EXPECT_EQ(rewards, 1);
}

TEST_F(SimNetworks, AdmobShowFailsByItsRate) {
    SimAdmobConfig cfg;
    cfg.loadDelay = 0;
    // With a rate of 1 every show fails, while loading still succeeds, so the failure can only
    // come from the show.
    cfg.showFailureRate = 1;
    SimAdmobNetwork n(clock, cfg, 1);
    auto a = LoadOne(n, 0)->ad;
    ASSERT_TRUE(a);
    std::string failure;
    RewardedAdEvents e;
    e.OnAdFullScreenContentFailed = [&](const AdError& err) { failure = err.message; };
    e.OnAdFullScreenContentOpened = [] { ADD_FAILURE() << "a failed video never opens"; };
    a->SetEvents(e);
    a->Show([](const AdReward&) { ADD_FAILURE() << "no reward"; });
    // Goes on well after the failure, so that the two handlers above would also catch a late
    // opening or reward.
    Advance(10, n);
    EXPECT_EQ(failure, "Internal error: the video could not be played.");
    EXPECT_EQ(n.Status().lastError, failure);
}

TEST_F(SimNetworks, TheSameSeedGivesTheSameFillsAndAnotherSeedOthers) {
    auto fills = [&](uint32_t seed) {
        SimAdmobConfig cfg;
        cfg.fillRate = 0.5;
        cfg.loadDelay = 0;
        // A new network for each run starts its random sequence again from the seed; reusing one
        // would carry on where the last run stopped.
        SimAdmobNetwork n(clock, cfg, seed);
        std::string out;
        // Writes one character for each load, 1 for a video and 0 for none, so two runs can be
        // compared as strings.
        for (int i = 0; i < 32; ++i) out += LoadOne(n, 0)->ad ? '1' : '0';
        return out;
    };
    std::string a = fills(11);
    EXPECT_EQ(a, fills(11));
    EXPECT_NE(a, fills(12));
    // Both outcomes must occur, otherwise a fill rate treated as always or never could pass the
    // repeat check.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

// The times add up as follows: initialised at 1, loaded at 3, expired at 53, loaded again at 55.
TEST_F(SimNetworks, MaxCallsBackOnItsOwnThreadAndReloadsAnExpiredVideoItself) {
    SimMaxConfig cfg;
    cfg.initDelay = 1;
    cfg.loadDelay = 2;
    cfg.expiry = 50;
    SimMaxNetwork n(clock, cfg, 1);
    std::mutex m;
    std::vector<std::string> events;
    // Starts true and is only ever set to false, so a single callback on the wrong thread is
    // remembered until the final check.
    std::atomic<bool> offMain{true};
    auto note = [&](std::string what) {
        if (!n.OnNetworkThread()) offMain = false;
        std::lock_guard<std::mutex> lock(m);
        events.push_back(std::move(what));
    };
    MaxRewardedCallbacks cb;
    cb.OnAdLoadedEvent = [&](const std::string& unit, const MaxAdInfo&) { note("loaded " + unit); };
    cb.OnAdLoadFailedEvent = [&](const std::string&, const MaxErrorInfo& e) { note("failed " + e.Message); };
    cb.OnAdDisplayFailedEvent = [&](const std::string&, const MaxErrorInfo& e, const MaxAdInfo&) {
        note("display failed " + e.Message);
    };
    n.SetRewardedCallbacks(cb);
    n.InitializeSdk([&] { note("initialised"); });
    Advance(1, n);
    n.LoadRewardedAd("u");
    n.LoadRewardedAd("u");  // ignored: one is on its way
    Advance(2, n);
    EXPECT_TRUE(n.IsRewardedAdReady("u"));
    n.LoadRewardedAd("u");  // ignored: one is ready
    Advance(50, n);
    EXPECT_FALSE(n.IsRewardedAdReady("u")) << "expired";
    Advance(2, n);
    EXPECT_TRUE(n.IsRewardedAdReady("u")) << "reloaded by the network";
    // Readiness belongs to a unit: "u" has a video, but "v" was never loaded, so its show fails.
    n.ShowRewardedAd("v");
    Advance(1, n);
    std::lock_guard<std::mutex> lock(m);
    // The exact list also proves the ignored requests: of the three calls to load "u" only the
    // first gives an event, and the second "loaded u" is the network's own reload.
    EXPECT_EQ(events, (std::vector<std::string>{"initialised", "loaded u", "loaded u", "display failed Ad not ready"}));
    EXPECT_TRUE(offMain);
}

TEST_F(SimNetworks, MaxReportsRevenueWithTheConfiguredImpressionAndFailsLoadsWithoutFillOrNetwork) {
    for (bool reachable : {true, false}) {
        SimMaxConfig cfg;
        cfg.loadDelay = 0;
        // The unreachable pass has a full fill rate, so only the network can be to blame; the
        // reachable pass has none, so only the fill can.
        cfg.fillRate = reachable ? 0 : 1;
        SimMaxNetwork n(clock, cfg, 1, reachable);
        std::string error;
        MaxRewardedCallbacks cb;
        cb.OnAdLoadFailedEvent = [&](const std::string&, const MaxErrorInfo& e) { error = e.Message; };
        n.SetRewardedCallbacks(cb);
        n.LoadRewardedAd("u");
        Advance(0, n);
        EXPECT_EQ(error, reachable ? "No Fill" : "No network");
    }
    SimMaxConfig cfg;
    cfg.loadDelay = 0;
    cfg.videoLength = 3;
    cfg.revenue = 0.25;
    cfg.network = "Net";
    cfg.placement = "Place";
    SimMaxNetwork n(clock, cfg, 1);
    std::mutex m;
    std::vector<std::string> events;
    MaxAdInfo paid;
    auto note = [&](std::string what) {
        std::lock_guard<std::mutex> lock(m);
        events.push_back(std::move(what));
    };
    MaxRewardedCallbacks cb;
    cb.OnAdDisplayedEvent = [&](const std::string&, const MaxAdInfo&) { note("displayed"); };
    cb.OnAdRevenuePaidEvent = [&](const std::string&, const MaxAdInfo& info) {
        // Copied before note() takes the mutex; the test reads it after locking the same mutex,
        // which orders the write before the read.
        paid = info;
        note("revenue");
    };
    cb.OnAdReceivedRewardEvent = [&](const std::string&, const MaxReward&, const MaxAdInfo&) { note("reward"); };
    cb.OnAdHiddenEvent = [&](const std::string&, const MaxAdInfo&) { note("hidden"); };
    n.SetRewardedCallbacks(cb);
    n.LoadRewardedAd("u");
    Advance(0, n);
    n.ShowRewardedAd("u");
    // The video is used up by the call itself, before the clock moves or any event arrives.
    EXPECT_FALSE(n.IsRewardedAdReady("u"));
    Advance(0, n);
    Advance(3, n);
    std::lock_guard<std::mutex> lock(m);
    // The reward must come before the video is hidden, and the revenue is reported while it is
    // still on show.
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "revenue", "reward", "hidden"}));
    EXPECT_EQ(paid.AdUnitIdentifier, "u");
    EXPECT_EQ(paid.AdFormat, "REWARDED");
    EXPECT_EQ(paid.NetworkName, "Net");
    EXPECT_EQ(paid.Placement, "Place");
    EXPECT_EQ(paid.Revenue, 0.25);
    EXPECT_EQ(paid.RevenuePrecision, "exact");
}

// Collects what the config reader logs, so that tests can check both the values it returns and its
// reasons for refusing others.
class AdsConfigFile : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    void SetUp() override {
        Log::SetEcho(false);
        // The line is copied into a string because the view need not outlive the call. The hook
        // points into this fixture, so TearDown() has to remove it before the fixture goes.
        Log::SetHook([this](std::string_view l) { lines.emplace_back(l); });
    }
    void TearDown() override {
        Log::SetHook(nullptr);
        Log::SetEcho(true);
    }
    bool Logged(const std::string& part) {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Faults are handled member by member: "high", -1 and 700 are refused and logged, while the good
// values beside them are still taken.
TEST_F(AdsConfigFile, ReadsEveryMemberAndKeepsDefaultsForWhatIsWrong) {
    SimAdsConfig c = SimAdsConfig::FromText(R"({
        "admob": {"initDelay": 2, "fillRate": 0.25, "valueMicros": 900, "currency": "GBP", "network": "A",
                  "showFailureRate": "high", "loadDelay": -1},
        "max": {"revenue": 0.5, "network": "M", "videoLength": 700, "colour": 1},
        "reachable": false
    })",
                                            "ads.json");
    EXPECT_EQ(c.admob.initDelay, 2);
    EXPECT_EQ(c.admob.fillRate, 0.25);
    EXPECT_EQ(c.admob.valueMicros, 900);
    EXPECT_EQ(c.admob.currency, "GBP");
    EXPECT_EQ(c.admob.network, "A");
    EXPECT_EQ(c.max.revenue, 0.5);
    EXPECT_EQ(c.max.network, "M");
    EXPECT_FALSE(c.reachable);
    // Compared with a default-built config, so the test holds even if the default numbers change.
    const SimAdsConfig d;
    EXPECT_EQ(c.admob.showFailureRate, d.admob.showFailureRate);
    EXPECT_EQ(c.admob.loadDelay, d.admob.loadDelay);
    EXPECT_EQ(c.max.videoLength, d.max.videoLength);
    EXPECT_TRUE(Logged("\"admob.showFailureRate\" in ads.json is not a number; the default stays"));
    EXPECT_TRUE(Logged("\"admob.loadDelay\" in ads.json is out of range"));
    EXPECT_TRUE(Logged("\"max.videoLength\" in ads.json is out of range"));
    EXPECT_TRUE(Logged("unknown member \"max.colour\""));
}

TEST_F(AdsConfigFile, NotJsonOrNotAnObjectGivesTheDefaultsThatServeVideos) {
    for (const char* text : {"{\"admob\": {", "[1, 2]", "", "{\"admob\": 3}"}) {
        SCOPED_TRACE(text);
        // Cleared for each text, so the log line found below must come from this one.
        lines.clear();
        SimAdsConfig c = SimAdsConfig::FromText(text, "ads.json");
        EXPECT_EQ(c.admob.fillRate, 1);
        EXPECT_EQ(c.max.fillRate, 1);
        EXPECT_TRUE(c.reachable);
        EXPECT_FALSE(lines.empty()) << "a log line says why";
    }
    lines.clear();
    SimAdsConfig::Load("/nonexistent-dir", "");
    EXPECT_TRUE(lines.empty()) << "no file in the data folder is normal";
    // A file asked for by its path is different from the one looked for in the data folder: if it
    // cannot be read, the log names it.
    SimAdsConfig::Load("/nonexistent-dir", "/nonexistent-dir/mine.json");
    EXPECT_TRUE(Logged("cannot read /nonexistent-dir/mine.json"));
}

}  // namespace
}  // namespace cb::test
