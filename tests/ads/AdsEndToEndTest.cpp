// The rewarded videos in the real binary, with the simulated networks as ads.json sets them:
// both stacks load, the skip button's video plays under the bot's `watch`, and the journal gets
// the show event and the revenue of both attribution sinks.
#include <gtest/gtest.h>

#include "app/Bot.h"
#include "tests/app/RunBinary.h"
#include "tests/startup/LoopbackServer.h"

using namespace e2e;

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Log(const TempDir& d) {
    std::ifstream f(d / "log.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The first stack loads only where the remote configuration's "LED_Reward" says so, and only if
// it has said so by the time the stack's SDK is ready. The loopback service takes its time to
// answer: a headless run waits for the answer between frames, so it is in within the first
// frames however slow the service or the machine, and the runs need no wall-clock margin.
struct LedReward {
    cb::test::LoopbackServer server;
    LedReward() { server.Set("/config", {200, R"({"LED_Reward": "true"})", 0.3}); }
    std::string Settings() const { return R"({"remoteConfigUrl": ")" + server.Url("/config") + R"("})"; }
};

bool Active(const std::string& dumpFile, const std::string& path) {
    std::ifstream f(dumpFile);
    for (auto& o : nlohmann::json::parse(f))
        if (o["path"] == path) return o["active"];
    return false;
}

TEST(AdsEndToEnd, BotStepsForVideosParse) {
    std::string why;
    auto steps = cb::ParseBotPlan("watch,close-video", why);
    ASSERT_TRUE(steps) << why;
    EXPECT_EQ((*steps)[0].kind, cb::BotStep::Kind::Watch);
    EXPECT_EQ((*steps)[1].kind, cb::BotStep::Kind::CloseVideo);
    EXPECT_FALSE(cb::ParseBotPlan("watch:3", why));
}

TEST(AdsEndToEnd, ThirtySecondsWithTheDefaultsLoadBothStacks) {
    TempDir d;
    LedReward led;
    Write(d / "settings.json", led.Settings());
    Write(d / "mine.json", "{}");
    ASSERT_EQ(Exec("--headless --scene Gameplay --size 270x480 --frames 1800 --ads " + (d / "mine.json") +
                   " --data-dir " + d.path.string())
                  .rc,
              0);
    std::string log = Log(d);
    EXPECT_NE(log.find("Rewarded ad loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("Max rewarded ad loaded"), std::string::npos) << log;
}

// The ad lines of a run's log, in order.
std::vector<std::string> AdLines(const TempDir& d) {
    std::vector<std::string> out;
    std::istringstream log(Log(d));
    for (std::string line; std::getline(log, line);)
        if (line.find("ewarded") != std::string::npos || line.find("Max") != std::string::npos) out.push_back(line);
    return out;
}

TEST(AdsEndToEnd, TheSameSeedGivesTheSameAds) {
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        TempDir d;
        LedReward led;
        Write(d / "settings.json", led.Settings());
        Write(d / "ads.json", R"({"max": {"fillRate": 0.1, "loadDelay": 0}, "admob": {"fillRate": 0.5}})");
        ASSERT_EQ(Exec("--headless --scene Gameplay --size 270x480 --seed 5 --frames 6000 --no-draw --data-dir " +
                       d.path.string())
                      .rc,
                  0);
        lines = AdLines(d);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(runs[0].size(), 4u);
}

TEST(AdsEndToEnd, TheSkipButtonsVideoPlaysAndReportsItsRevenue) {
    struct Case {
        const char* name;
        const char* adsJson;
        const char* showEvent;  // nullptr: no video at all
        const char* adjustSource;
    } cases[] = {
        {"second stack", "{}", "ShowRewardMax", "applovin_max_sdk"},
        {"first stack", R"({"max": {"fillRate": 0}})", "ShowRewardAdmob", "admob_sdk"},
        {"no video", R"({"max": {"fillRate": 0}, "admob": {"fillRate": 0}})", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        LedReward led;
        Write(d / "settings.json", led.Settings());
        Write(d / "mine.json", c.adsJson);
        RunResult r =
            Exec("--headless --scene Gameplay --size 270x480 --bot wait:21,tap:Canvas/ForwardButton,watch --ads " +
                 (d / "mine.json") + " --data-dir " + d.path.string() + " --dump-at 1320:" + (d / "mid.json") +
                 " --dump-at exit:" + (d / "end.json"));
        auto ev = Events(d);
        if (!c.showEvent) {
            EXPECT_EQ(r.rc, 1);
            EXPECT_NE(Log(d).find("Bot: watch: no rewarded video came up"), std::string::npos);
            EXPECT_TRUE(Active(d / "mid.json", "AdsManager/AdsCanvas/VideoNotAvailable")) << "the notice shows";
            EXPECT_EQ(Count(ev, "adjust", "AdRevenue"), 0);
            continue;
        }
        ASSERT_EQ(r.rc, 0);
        EXPECT_TRUE(Active(d / "mid.json", "AdsManager/AdsCanvas/RewardedVideo")) << "the video covers the game";
        EXPECT_FALSE(Active(d / "end.json", "AdsManager/AdsCanvas/RewardedVideo")) << "closed after its end";
        EXPECT_EQ(Count(ev, "firebase", c.showEvent), 1);
        EXPECT_EQ(Count(ev, "appmetrica", "AdRevenue"), 1);
        ASSERT_EQ(Count(ev, "adjust", "AdRevenue"), 1);
        for (auto& e : ev)
            if (e["sink"] == "adjust") {
                EXPECT_EQ(e["params"]["source"], c.adjustSource);
            }
        EXPECT_EQ(Count(ev, "firebase", "ad_impression"), std::string(c.showEvent) == "ShowRewardMax" ? 1 : 0);
    }
}

}  // namespace
