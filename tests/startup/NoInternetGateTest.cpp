#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/services/GameSettings.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/ui/NoInternetHandler.h"
#include "scenes/NoInternetGate.h"
#include "tests/startup/StartupFixture.h"

namespace cb::test {
namespace {

class NoInternetGateTest : public StartupFixture {
protected:
    NoInternetHandler* gate = nullptr;
    std::vector<double> probes;  // game time of the frame each probe went out in
    std::vector<double> ends;    // and of the frame that saw its answer

    void SetUp() override {
        StartupFixture::SetUp();
        Up(true);
        GameSettings::Reset();
        GameSettings::Current().connectivityCheckUrl = server.Url("/probe");
    }
    void TearDown() override {
        InitializeFirebase_CB::ForgetMirrors();
        GameSettings::Reset();
        StartupFixture::TearDown();
    }
    void Up(bool up) { server.Set("/probe", {up ? 204 : 503, ""}); }
    void Build(bool remoteSwitch) {
        InitializeFirebase_CB::No_Internet_Test = remoteSwitch;
        gate = BuildNoInternetGate(*world);
    }
    double Now() const { return world->time.realtimeSinceStartup; }
    bool PanelUp() const { return gate->noNetwork->activeSelf(); }
    // Steps `seconds` of game time. A probe in flight gets the real time its answer takes
    // (frames go on meanwhile, as on a device); the answer is in before the next probe is due.
    void Advance(double seconds) {
        double end = Now() + seconds - 1e-6;
        while (Now() < end) {
            Step();
            if (!gate->isChecking()) continue;
            probes.push_back(Now());
            for (int i = 0; i < 2000 && gate->isChecking(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Step();
            }
            ends.push_back(Now());
        }
    }
    void AdvanceTo(double t) { Advance(t - Now()); }
};

TEST_F(NoInternetGateTest, WithTheRemoteSwitchOffNothingIsEverAsked) {
    Build(false);
    Advance(40);
    EXPECT_FALSE(gate->watching());
    EXPECT_EQ(server.Hits("/probe"), 0);
    EXPECT_FALSE(PanelUp());
}

TEST_F(NoInternetGateTest, ThePanelFollowsTheConnectionOnlyWhenItChanges) {
    Build(true);
    Advance(11.9);
    EXPECT_EQ(server.Hits("/probe"), 0);  // 2 s until the switch is read, then 10 s
    EXPECT_TRUE(gate->watching());
    Advance(0.3);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_NEAR(probes[0], 12, 0.1);
    EXPECT_FALSE(PanelUp());

    // Down: the first failing probe puts the panel up; the next one changes nothing. Each
    // probe goes out 5 s after the one before it ended.
    Up(false);
    AdvanceTo(ends[0] + 5.1);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_NEAR(probes[1] - ends[0], 5, 0.05);
    EXPECT_TRUE(PanelUp());
    AdvanceTo(ends[1] + 5.1);
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_NEAR(probes[2] - ends[1], 5, 0.05);
    EXPECT_TRUE(PanelUp());
    auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("No-internet gate: offline (status 503)")), 1);

    // Back: one successful probe, and the panel goes 0.833 s after it.
    Up(true);
    AdvanceTo(ends[2] + 5.05);
    ASSERT_EQ(probes.size(), 4u);
    double back = ends.back();
    EXPECT_TRUE(PanelUp());
    AdvanceTo(back + 0.8);
    EXPECT_TRUE(PanelUp());
    Advance(0.06);
    EXPECT_FALSE(PanelUp());

    // Disabled, the gate stops; enabled again it starts over from its delays.
    gate->gameObject()->SetActive(false);
    Advance(20);
    size_t seen = probes.size();
    gate->gameObject()->SetActive(true);
    Advance(11.8);
    EXPECT_EQ(probes.size(), seen);
    Advance(0.4);
    EXPECT_EQ(probes.size(), seen + 1);
}

TEST_F(NoInternetGateTest, RetryProbesAtOnceAndIsIgnoredWhileAProbeIsInFlight) {
    Build(true);
    Up(false);
    Advance(12.2);
    ASSERT_TRUE(PanelUp());
    Up(true);
    server.Set("/probe", {204, "", 0.2});  // slow enough to still be in flight at the second press
    gate->RetryConnection();
    gate->RetryConnection();
    EXPECT_TRUE(gate->isChecking());
    for (int i = 0; i < 2000 && gate->isChecking(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step();
    }
    double ended = Now();
    EXPECT_EQ(server.Hits("/probe"), 2);  // the watch's first probe and one retry
    EXPECT_FALSE(gate->noInternet());
    Advance(ended + 0.8 - Now());
    EXPECT_TRUE(PanelUp());
    Advance(0.06);
    EXPECT_FALSE(PanelUp());

    // Nobody listening counts as offline too.
    gate->CHECK_URL = "http://127.0.0.1:1/";
    gate->RetryConnection();
    Advance(0.05);
    EXPECT_TRUE(PanelUp());
}

}  // namespace
}  // namespace cb::test
