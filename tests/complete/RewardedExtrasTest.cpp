// What a video earns on the play screen, with the reward run directly: the skip's stored values
// and lock, the pen grant's index arithmetic at its bounds, the claim, and the eraser.
#include "game/pens/PenManager.h"
#include "game/ui/CanvasHelper.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Runs what follows a watched video by calling the reward methods directly, then checks the stored
// values, the journal of analytics events and the buttons on screen. The skip, the pen grant and
// the claim all work on the same stored values: LastFilled, PenIndex and openedPenIndex. Two tests
// press the real buttons instead, with no video to come, and expect nothing to be granted. Most
// tests call Journal once before the action, so that only the events of that action are counted
// afterwards.
class RewardedExtrasTest : public CompletionFixture {
protected:
    CanvasHelper* canvas() const { return At("Canvas/CompleteScreen")->GetComponent<CanvasHelper>(); }
    // Counts only events sent to the "firebase" sink, matched by exact name. It reads through
    // Journal, the same call the tests use to drop earlier events, so take a second count from one
    // action with care: collect the events once, as the skip test does, when several must be
    // checked.
    size_t Count(const std::string& name) {
        size_t n = 0;
        for (auto& e : Journal()) n += e.sink == "firebase" && e.name == name;
        return n;
    }
};

// An eraser picture: its one segment carries a stray line.
std::string EraserPicture() {
    std::string s = MainPicture("Eraser");
    // The flag has to stand inside the character block, so it is put right after the block's
    // opening line. The 10 is the length of "character" plus its line break; if MainPicture
    // stopped writing that line, find would return npos and replace would throw.
    s.replace(s.find("character\n"), 10, "character\nisEreaserWork 1\n");
    s += "stray\nsegment 0\nwidth 0.1\npoints 2\n1 1  1.5 1.5\ntarget 1.4 1.4 0\npenEnd 1.5 1.5 0\nend\n"
         "ereaser\nposition 3 -3 0\nsize 0.8\nend\n";
    return s;
}

}  // namespace

TEST_F(RewardedExtrasTest, SkipFromTheLastPictureWrapsStoresItsFlagsAndLocksTheNextForwardButton) {
    PlayerPrefs::SetInt("CHARACTER_ID", 73);
    PlayerPrefs::SetInt("SET_LEVEL_NUM", 9);
    Run("Gameplay");
    Journal();
    ui()->LoadNextCharacter();
    EXPECT_EQ(PlayerPrefs::GetInt("ForwardPressed"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRewardedVideo"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.2f);
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 0) << "the level manager's advance wraps after 73";
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 10);
    // Fetched once and searched twice. The two events number the level differently: the first is
    // the picture index plus one (73 + 1 = 74), the second is the level number from before the
    // advance (9).
    auto events = Journal();
    EXPECT_NE(std::find(events.begin(), events.end(), Event{"firebase", "Level_74_Skipped"}), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), Event{"appmetrica", R"(GameData {"Level_9":"Skip"})"}),
              events.end());
    Step(4);  // the reloaded scene
    EXPECT_EQ(lm()->characterIndex, 0);
    EXPECT_FALSE(ButtonAt("Canvas/ForwardButton")->IsInteractable()) << "locked for a minute";
    EXPECT_TRUE(Shown("Canvas/ForwardButton/TimerText"));
    EXPECT_EQ(PlayerPrefs::GetInt("CanEnter"), 0);
    // Just past the minute, so the lock has run out.
    StepSeconds(60.1f);
    EXPECT_TRUE(ButtonAt("Canvas/ForwardButton")->IsInteractable());
}

TEST_F(RewardedExtrasTest, SkipMovesThePenBarLikeAFinishedPictureWhilePensRemain) {
    struct Case {
        float lastFilled;
        int opened;
        float lastFilledAfter;
        int openedAfter;
    };
    // A skip adds the same 0.2 as a finished picture: 0.4 becomes 0.6, and 0.8 fills the bar,
    // which grants a pen and returns to 0. With all five pens earned the skip leaves LastFilled at
    // 0.8, unlike the canvas commit, which stores 0 in that state.
    for (Case c : {Case{0.4f, 0, 0.6f, 0}, Case{0.8f, 0, 0.0f, 1}, Case{0.8f, 5, 0.8f, 5}}) {
        SCOPED_TRACE("LastFilled " + std::to_string(c.lastFilled) + ", openedPenIndex " + std::to_string(c.opened));
        PlayerPrefs::SetFloat("LastFilled", c.lastFilled);
        PlayerPrefs::SetInt("openedPenIndex", c.opened);
        // A grant in an earlier case leaves PenIndex at 2, and the last check expects 0, the value
        // of a missing key, when no pen was granted.
        PlayerPrefs::DeleteKey("PenIndex");
        Run("Gameplay");
        ui()->LoadNextCharacter();
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), c.lastFilledAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), c.openedAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), c.openedAfter == c.opened ? 0 : 2);
    }
}

TEST_F(RewardedExtrasTest, ForwardButtonAsksForAVideoAndChangesNothingWithoutOne) {
    Run("Gameplay");
    Journal();
    Press("Canvas/ForwardButton");
    Step(3);
    // The tap is reported even though no video follows and the skip never happens.
    EXPECT_EQ(Count("Level_1_Skip_Tap"), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey("ForwardPressed"));
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 0);
}

// Two indexes are read apart. The selected pen is the entry at PenIndex - 1 and the recorded one
// is the entry at openedPenIndex, each held within the table: PenIndex 9 selects pen 5, and
// openedPenIndex 7 records pen 5. The limit applies to the lookup only, so the counters still move
// on from their stored values, 9 to 10 and 7 to 8. PenIndex 0 counts as 1, which is why the first
// grant leaves 2, and it gives no warning, while -4 does.
TEST_F(RewardedExtrasTest, PenGrantFollowsThePenIndexArithmeticAndClampsWhatLiesBeyondTheTable) {
    struct Case {
        const char* what;
        int penIndex, opened;
        float lastFilled;
        int selected;  // the pen OnPenChange was given (-1: none selected)
        int recorded;  // "PlayerOpenedPenFromBar_{0}" set (-1: none)
        int penIndexAfter, openedAfter;
        bool warned;
    };
    // penIndexes = {1, 2, 3, 4, 5}
    const Case cases[] = {
        {"first pen", 0, 0, 1.0f, 1, 1, 2, 1, false},
        {"second pen", 2, 1, 1.0f, 2, 2, 3, 2, false},
        {"last pen", 5, 4, 1.0f, 5, 5, 6, 5, false},
        {"bar not full: selects only", 2, 1, 0.8f, 2, -1, 2, 1, false},
        {"PenIndex beyond the table", 9, 2, 1.0f, 5, 3, 10, 3, true},
        {"openedPenIndex beyond the table", 3, 7, 1.0f, 3, 5, 4, 8, true},
        {"negative PenIndex", -4, 0, 0.5f, 1, -1, -4, 0, true},
    };
    // The scene is run once for all cases: GetPen reads the stored values when it is called, so
    // changing them between calls is enough.
    Run("Gameplay");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AdPlayed must go as well as the bar's flags, because a pen already marked as watched is
        // not selected again and the next case would fail on SelectedPenIndex.
        for (int pen = 0; pen < 6; ++pen) {
            PlayerPrefs::DeleteKey("AdPlayed_" + std::to_string(pen));
            PlayerPrefs::DeleteKey("PlayerOpenedPenFromBar_" + std::to_string(pen));
        }
        PlayerPrefs::SetInt("SelectedPenIndex", 0);
        PlayerPrefs::SetInt("PenIndex", c.penIndex);
        PlayerPrefs::SetInt("openedPenIndex", c.opened);
        PlayerPrefs::SetFloat("LastFilled", c.lastFilled);
        logLines.clear();
        Journal();
        ui()->GetPen();
        EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), c.selected);
        EXPECT_EQ(PlayerPrefs::GetInt("AdPlayed_" + std::to_string(c.selected)), 1);
        // Checks all the flags and not just the expected one, so a grant that marked a second pen
        // would show.
        for (int pen = 0; pen < 6; ++pen)
            EXPECT_EQ(PlayerPrefs::GetInt("PlayerOpenedPenFromBar_" + std::to_string(pen)), pen == c.recorded ? 1 : 0)
                << "pen " << pen;
        EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), c.penIndexAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), c.openedAfter);
        EXPECT_EQ(Logged("beyond") || Logged("points at earnable pen"), c.warned);
        // The event carries PenIndex after the grant, so unlocking the first pen is reported as
        // Pen_2_Unlock.
        const std::string n = std::to_string(c.penIndexAfter);
        EXPECT_EQ(Count("Pen_" + n + "_Unlock"), c.recorded >= 0 ? 1u : 0u);
        if (c.recorded >= 0) {
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.0f);
        }
    }
}

// The watched flag stops only the selection. The full bar is still committed, so pen 1 is recorded
// and PenIndex moves to 2 while pen 3 stays selected.
TEST_F(RewardedExtrasTest, AnAlreadyWatchedPenStaysUnselectedButIsStillRecorded) {
    Run("Gameplay");
    PlayerPrefs::SetInt("SelectedPenIndex", 3);
    PlayerPrefs::SetInt("AdPlayed_1", 1);
    PlayerPrefs::SetFloat("LastFilled", 1.0f);
    ui()->GetPen();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerOpenedPenFromBar_1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), 2);
}

TEST_F(RewardedExtrasTest, ClaimedPenIsGrantedFromTheFullBarAndThePlayMovesOn) {
    PlayerPrefs::SetFloat("LastFilled", 0.8f);
    Run("Gameplay");
    Journal();
    ui()->CompleteScreen->SetActive(true);
    // The canvas needs this step to raise the stored 0.8 to a full bar, and without a full bar
    // there is no claim button and no pen to grant.
    Step();
    ASSERT_TRUE(Shown("Canvas/CompleteScreen/GetPenPanel/ClaimButton"));
    canvas()->UnlockOnReward();
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRewardedVideo"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerOpenedPenFromBar_1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 1);
    // The event number is one above the selected pen, which is 1.
    EXPECT_EQ(Count("Pen_2_Select"), 1u);
}

TEST_F(RewardedExtrasTest, ErasingHidesTheOfferPlaysTheErasingThenTheCompletionScreen) {
    // The picture must be written before the scene runs, since the scene loads the one named by
    // CHARACTER_ID.
    Write("Categories/0/2.pic", EraserPicture());
    PlayerPrefs::SetInt("CHARACTER_ID", 2);
    Run("Gameplay");
    ASSERT_TRUE(picture() && picture()->isEreaserWork);
    FinishPicture();
    StepSeconds(0.6f);
    ASSERT_TRUE(Shown("Canvas/EreaserPanel"));
    // Drops what finishing the picture reported, leaving only the events of the erasing.
    Journal();
    ui()->EreaseStart();
    EXPECT_FALSE(Shown("Canvas/EreaserPanel"));
    EXPECT_EQ(Count("Eraser_Panel_Start"), 1u);
    EXPECT_TRUE(picture()->Ereaser->activeInHierarchy()) << "the eraser is seen at work";
    EXPECT_FALSE(Shown("Canvas/CompleteScreen")) << "the erasing comes first";
    // The completion screen waits for the erasing to end, so it is absent right after the start
    // and expected only after this wait.
    StepSeconds(1.8f);
    EXPECT_TRUE(Shown("Canvas/CompleteScreen"));
}

TEST_F(RewardedExtrasTest, EveryPaidButtonStoresNothingWhenNoVideoComes) {
    Write("Categories/0/2.pic", EraserPicture());
    Write("Categories/0/4.pic", MainPicture("Four"));
    Write("Categories/2/1.pic", GalleryPicture(2, false));
    struct Case {
        const char* what;
        const char* scene;
        int picture;
        const char* button;
    };
    const Case cases[] = {
        {"skip", "Gameplay", 0, "Canvas/ForwardButton"},
        {"special level", "Gameplay", 4, "Canvas/SpecialLevelPanel/ColorItButton"},
        {"eraser", "Gameplay", 2, "Canvas/EreaserPanel/WatchButton"},
        {"pen", "Gameplay", 0, "Canvas/CompleteScreen/GetPenPanel/ClaimButton"},
        {"realistic mode", "GalleryCharacters", 0, "Canvas/SpecialLevelPanel/ColorItButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("CHARACTER_ID", c.picture);
        // At 0.8 the next step fills the bar, which the pen case needs for its claim button to
        // appear.
        PlayerPrefs::SetFloat("LastFilled", 0.8f);
        PlayerPrefs::DeleteKey("SpecialLevel");
        // This flag is static and survives a scene change, so it is set for each case, to false as
        // well as to true.
        LevelManager::isSpecialUnlock = std::string(c.scene) == "GalleryCharacters";
        Run(c.scene);
        // Three offers appear only after something has happened: a finished picture, the end
        // screen, or the end of a gallery picture. The other two need no more than the running
        // scene.
        if (std::string(c.what) == "eraser") {
            FinishPicture();
            StepSeconds(0.6f);
        } else if (std::string(c.what) == "pen") {
            ui()->CompleteScreen->SetActive(true);
        } else if (std::string(c.what) == "realistic mode") {
            ui()->CompleteEndScreen();
        }
        Step();
        // Taken after the offer is on screen, so that values stored on the way there do not count
        // as changes made by the button.
        const auto before = PlayerPrefs::Dump();
        Press(c.button);
        // Leaves time for a late write or a scene change to show up before the comparison.
        StepSeconds(1.0f);
        EXPECT_EQ(PlayerPrefs::Dump(), before);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_TRUE(Shown(c.button)) << "the offer stays for another try";
    }
}
