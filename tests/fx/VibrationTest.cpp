#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/fx/Vibration.h"
#include "platform/services/VibrationDesktop.h"

using namespace cb;

namespace {

struct Motor : IVibration {
    int inits = 0;
    std::vector<long> buzzes;
    std::vector<std::vector<long>> patterns;
    std::vector<int> repeats;
    void Init() override { ++inits; }
    void Vibrate(long ms) override { buzzes.push_back(ms); }
    void Vibrate(const std::vector<long>& p, int repeat) override {
        patterns.push_back(p);
        repeats.push_back(repeat);
    }
    // An arbitrary non-zero version, to tell the service's answer from the 0 given when no service
    // is set.
    int AndroidVersion() const override { return 29; }
};

struct VibrationFixture : ::testing::Test {
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override {
        Vibration::SetService(nullptr);
        PlayerPrefs::Close();
        Log::SetHook(nullptr);
    }
};

}  // namespace

TEST_F(VibrationFixture, VibratesOnlyWhileTheSwitchIsOn) {
    Motor motor;
    Vibration::SetService(&motor);
    Vibration::Init();
    EXPECT_EQ(motor.inits, 1);
    EXPECT_EQ(Vibration::AndroidVersion(), 29);

    // Closing the preferences first clears the value of the previous pass; for -1 nothing is
    // stored, so the key stays absent.
    for (int stored : {-1, 0, 2}) {  // absent, off, anything but 1
        PlayerPrefs::Close();
        if (stored >= 0) PlayerPrefs::SetInt("VibrationValue", stored);
        Vibration::Vibrate(100);
        Vibration::VibrateDoublePulse();
    }
    EXPECT_TRUE(motor.buzzes.empty());
    EXPECT_TRUE(motor.patterns.empty());

    PlayerPrefs::SetInt("VibrationValue", 1);
    Vibration::Vibrate(100);
    Vibration::Vibrate(90);
    Vibration::VibrateDoublePulse();
    EXPECT_EQ(motor.buzzes, (std::vector<long>{100, 90}));
    ASSERT_EQ(motor.patterns.size(), 1u);
    // Wait and buzz times alternate: no wait, 50 ms on, 50 ms off, 50 ms on, which makes the
    // double pulse.
    EXPECT_EQ(motor.patterns[0], (std::vector<long>{0, 50, 50, 50}));
    EXPECT_EQ(motor.repeats[0], -1);  // once, no repeat
}

TEST_F(VibrationFixture, WithoutAServiceNothingHappens) {
    PlayerPrefs::SetInt("VibrationValue", 1);
    Vibration::Init();
    Vibration::Vibrate(100);
    Vibration::VibrateDoublePulse();
    EXPECT_EQ(Vibration::AndroidVersion(), 0);
}

TEST_F(VibrationFixture, DesktopLogsOrHandsThePatternToAHapticDevice) {
    std::vector<std::string> lines;
    Log::SetHook([&](std::string_view l) { lines.emplace_back(l); });
    PlayerPrefs::SetInt("VibrationValue", 1);
    VibrationDesktop desk;
    Vibration::SetService(&desk);
    EXPECT_EQ(Vibration::Service(), &desk);
    EXPECT_EQ(Vibration::AndroidVersion(), 0);

    // Requests are counted from here, so anything recorded while the service was installed does
    // not disturb the checks.
    size_t seen = desk.requests().size();
    Vibration::Vibrate(100);
    Vibration::VibrateDoublePulse();
    ASSERT_EQ(desk.requests().size(), seen + 2);
    EXPECT_EQ(desk.requests()[seen], "Vibrate 100 ms");
    EXPECT_EQ(desk.requests()[seen + 1], "Vibrate pattern 0,50,50,50");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Vibrate 100 ms"), lines.end());

    std::vector<std::vector<long>> played;
    bool works = true;
    desk.SetHapticDriver([&](const std::vector<long>& p) {
        played.push_back(p);
        // The driver's answer decides the path: true records a haptic request, false falls back to
        // the plain one.
        return works;
    });
    Vibration::Vibrate(90);
    // A single buzz reaches the driver as a pattern too, with a wait of 0 in front.
    EXPECT_EQ(played.back(), (std::vector<long>{0, 90}));
    EXPECT_EQ(desk.requests().back(), "haptic: 90 ms");
    works = false;  // the device went away: back to the log line
    Vibration::VibrateDoublePulse();
    EXPECT_EQ(desk.requests().back(), "Vibrate pattern 0,50,50,50");

    PlayerPrefs::SetInt("VibrationValue", 0);
    size_t n = desk.requests().size();
    Vibration::Vibrate(100);
    EXPECT_EQ(desk.requests().size(), n);
    desk.SetHapticDriver(nullptr);
}
