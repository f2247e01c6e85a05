// The forward button's one-minute lock after a skip, across scene loads.
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Reads the lock from the button's interactable flag and the time from its text, so the helpers
// need a running scene that has the button.
class CountdownTest : public CompletionFixture {
protected:
    // Leaves the settings as a skip does. The first screen that starts the countdown sets CanEnter
    // back to 0, so each new countdown needs another call.
    void Skipped() {
        PlayerPrefs::SetInt("ForwardPressed", 1);
        PlayerPrefs::SetInt("CanEnter", 1);
    }
    bool ForwardLocked() const { return !ButtonAt("Canvas/ForwardButton")->interactable; }
    std::string Timer() const { return TextAt("Canvas/ForwardButton/TimerText"); }
    bool TimerShown() const { return Shown("Canvas/ForwardButton/TimerText"); }
};

}  // namespace

TEST_F(CountdownTest, SkipLocksTheForwardButtonForAMinute) {
    Skipped();
    Run("Gameplay", 1);
    EXPECT_TRUE(ForwardLocked());
    EXPECT_TRUE(TimerShown());
    EXPECT_EQ(PlayerPrefs::GetInt("CanEnter"), 0) << "one skip starts one countdown";
    // A little over a full second, so that rounding in the summed steps cannot leave the tick just
    // short.
    StepSeconds(1.02f);
    EXPECT_EQ(Timer(), "59");
    // 61 + 3540 steps make 60.02 s in all, just past the minute.
    StepSeconds(59.0f);
    EXPECT_FALSE(ForwardLocked());
    EXPECT_FALSE(TimerShown());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimerRemaining"), 0.0f);

    // Neither the next screen nor a later one starts it again.
    Run("Gameplay", 1);
    EXPECT_FALSE(ForwardLocked());
}

TEST_F(CountdownTest, RetryDuringTheCountdownStoresItAndTheNextScreenResumes) {
    Skipped();
    Run("Gameplay", 1);
    StepSeconds(20.02f);
    EXPECT_EQ(Timer(), "40");
    StepSeconds(1.1f);  // the retry button comes on 1 s after the screen starts; it has long been on
    ui()->ReloadScene("Retry");
    // 21.12 s have passed, but the whole seconds on show are stored: 39, not 38.88.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimerRemaining"), 39.0f);
    Step(4);
    EXPECT_TRUE(ForwardLocked());
    EXPECT_EQ(Timer(), "39") << "the resumed time shows at once";
    StepSeconds(39.05f);
    EXPECT_FALSE(ForwardLocked());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimerRemaining"), 0.0f);
}

TEST_F(CountdownTest, LeavingAtTheFullMinuteOrAfterTheEndStoresNothing) {
    Skipped();
    Run("Gameplay", 1);
    ui()->NewPenScreen();  // at once: 60 s left
    // A full 60 s counts as nothing to resume, so no key is written and the next screen starts
    // unlocked.
    EXPECT_FALSE(PlayerPrefs::HasKey("TimerRemaining"));
    Step(4);
    EXPECT_FALSE(ForwardLocked()) << "CanEnter was used up by the first screen";

    Skipped();
    Run("Gameplay", 1);
    StepSeconds(60.1f);
    ui()->NewPenScreen();  // ended: back to 60
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimerRemaining"), 0.0f);
}

TEST_F(CountdownTest, FirstScreenAfterTheSplashSkipsTheCountdownOnce) {
    Skipped();
    // The screen after the splash must leave this value alone, since the one after it resumes from
    // 30 and not from a fresh 60.
    PlayerPrefs::SetFloat("TimerRemaining", 30);
    PlayerPrefs::SetInt("CameFromSplash", 1);
    Run("Gameplay", 1);
    EXPECT_FALSE(ForwardLocked());
    EXPECT_FALSE(TimerShown());
    EXPECT_EQ(PlayerPrefs::GetInt("CameFromSplash"), 0);
    Run("Gameplay", 1);
    EXPECT_TRUE(ForwardLocked()) << "the stored time resumes on the screen after that";
    EXPECT_EQ(Timer(), "30");
}
