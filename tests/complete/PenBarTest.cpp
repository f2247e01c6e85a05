// The completion canvas: the pen bar, its commit, the advance to the next picture, and the small
// pieces that sit on the screen.
#include "engine/ui/RectTransform.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/CounterScript.h"
#include "game/ui/MoveImageBasedOnFillAmount.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Drives the completion canvas in a running scene. The static helpers for fill steps, picture ids
// and number text are checked first without a scene. The scene tests then store values in
// PlayerPrefs, run "Gameplay" on top of them, show the end screen, and compare what it displays
// with what the commit writes back. LastFilled and openedPenIndex must be stored before the screen
// is shown, because the bar shows the stored fill plus one step of 0.2, and not the stored value
// itself.
class PenBarTest : public CompletionFixture {
protected:
    CanvasHelper* canvas() const { return At("Canvas/CompleteScreen")->GetComponent<CanvasHelper>(); }
    void ShowScreen() {
        ui()->CompleteScreen->SetActive(true);
        Step();
    }
};

}  // namespace

// EXPECT_EQ compares floats bit for bit on purpose: a sum that stopped just below 1.0f would leave
// the bar unfilled after the fifth picture and delay the pen by one.
TEST(PenBarSteps, FiveStepsOf0_2ReachExactlyOneIn32BitArithmetic) {
    const float want[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    float fill = 0;
    for (int i = 0; i < 5; ++i) {
        fill = CanvasHelper::NextFill(fill);
        EXPECT_EQ(fill, want[i]) << "step " << i + 1;
        EXPECT_EQ(fill < 1.0f, i < 4) << "only the fifth step is full";
    }
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(CanvasHelper::PercentText(fill), "100%");
    // The text is capped at 100% although the fill is not, so 1.2 does not read 120%.
    EXPECT_EQ(CanvasHelper::PercentText(1.2f), "100%");
    EXPECT_EQ(CanvasHelper::PercentText(0.8f), "80%");
}

TEST(PenBarSteps, TheCanvasWrapsAfter74) {
    EXPECT_EQ(CanvasHelper::NextPictureId(0), 1);
    EXPECT_EQ(CanvasHelper::NextPictureId(73), 74);
    EXPECT_EQ(CanvasHelper::NextPictureId(74), 0);
}

// Values under 10000 print in full, negatives included. From there the number is divided by 1000,
// rounded to one decimal, and a zero decimal is dropped: 12350 is 12.35 and gives "12.4k", 10049
// is 10.049 and gives "10k", 99999 rounds up to "100k".
TEST(CounterFormat, ShortFormFromTenThousand) {
    struct Case {
        int value;
        const char* text;
    };
    for (Case c : {Case{0, "0"}, Case{9999, "9999"}, Case{10000, "10k"}, Case{12345, "12.3k"}, Case{12350, "12.4k"},
                   Case{10049, "10k"}, Case{99999, "100k"}, Case{250000, "250k"}, Case{-5, "-5"}})
        EXPECT_EQ(CounterScript::FormatNumber(c.value), c.text) << c.value;
}

TEST_F(PenBarTest, BarShowsTheNextButtonOrTheGetPenPanel) {
    struct Case {
        float lastFilled;
        bool next;
        const char* text;
        float fill;
    };
    // Each stored fill gains 0.2 when the screen opens, and the sum picks the panel: 0.6 becomes
    // 0.8 and shows the next button, 0.8 becomes 1.0 and offers the pen. Starting at 1.4 gives
    // 1.6, which counts as full and is kept uncapped in the fill while the text stays at 100%.
    for (Case c : {Case{0, true, "20%", 0.2f}, Case{0.6f, true, "80%", 0.8f}, Case{0.8f, false, "100%", 1.0f},
                   Case{1.4f, false, "100%", 1.6f}}) {
        SCOPED_TRACE("LastFilled " + std::to_string(c.lastFilled));
        PlayerPrefs::SetFloat("LastFilled", c.lastFilled);
        Run("Gameplay");
        ShowScreen();
        EXPECT_EQ(Shown("Canvas/CompleteScreen/NextButton"), c.next);
        EXPECT_EQ(Shown("Canvas/CompleteScreen/GetPenPanel"), !c.next);
        EXPECT_EQ(TextAt("Canvas/CompleteScreen/NewPenPanel/PenPercentage"), c.text);
        // The text is right after the first step, but the fill is compared only once this further
        // second or so has passed.
        StepSeconds(1.05f);
        EXPECT_FLOAT_EQ(ImageAt("Canvas/CompleteScreen/NewPenPanel/PenImage/PenFill")->fillAmount, c.fill);
        EXPECT_FLOAT_EQ(canvas()->filledAmount, c.fill);
    }
}

TEST_F(PenBarTest, FivePicturesGrantTheFirstPenAndAdvanceFivePictures) {
    Run("Gameplay");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), i);
        ShowScreen();
        // The first four pictures leave the bar at 0.2 to 0.8 and offer the next button. The fifth
        // fills it, so the way on is to decline the pen, which still grants it from the bar.
        const std::string button =
            i < 4 ? "Canvas/CompleteScreen/NextButton" : "Canvas/CompleteScreen/GetPenPanel/NoThanksButton";
        Press(button);
        EXPECT_FALSE(ButtonAt(button)->IsInteractable()) << "the buttons lock once pressed";
        Step(4);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelAppears"), 5);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), 1);
    // PenIndex runs one ahead of openedPenIndex, so the first grant leaves 2 here and 1 there.
    EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("PenSelectionIndication"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerOpenedPenFromBar_1"), 1);
    EXPECT_EQ(TextAt("Canvas/LevelText"), "LEVEL 6");
}

TEST_F(PenBarTest, AdvancesWrapAfter74HereAndAfter73InTheLevelManager) {
    struct Case {
        int from;
        bool canvasAdvance;
        int to;
    };
    // The two advances disagree only at the end of the list: from 73 the canvas goes on to 74,
    // while the level manager returns to 0.
    for (Case c : {Case{73, true, 74}, Case{74, true, 0}, Case{73, false, 0}, Case{5, false, 6}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.canvasAdvance ? " by the canvas" : " by the level manager"));
        PlayerPrefs::SetInt("CHARACTER_ID", c.from);
        PlayerPrefs::SetInt("SET_LEVEL_NUM", 74);
        Run("Gameplay");
        if (c.canvasAdvance) canvas()->LoadNextCharacter(0);
        else ui()->NewPenScreen();
        EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), c.to);
        EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 75) << "the level number never wraps";
        Step(4);
        ASSERT_NE(picture(), nullptr);
        EXPECT_EQ(picture()->gameObject()->name, "Pic" + std::to_string(c.to));
    }
}

TEST_F(PenBarTest, EveryPenEarnedLeavesTheBarAlone) {
    PlayerPrefs::SetInt("openedPenIndex", 5);
    PlayerPrefs::SetFloat("LastFilled", 0.4f);
    Run("Gameplay");
    ShowScreen();
    EXPECT_EQ(TextAt("Canvas/CompleteScreen/NewPenPanel/PenPercentage"), "0%");
    EXPECT_TRUE(Shown("Canvas/CompleteScreen/NextButton"));
    // With all five pens earned the canvas never adds a step, so its own amount is still 0, and
    // the commit writes that over the stored 0.4.
    canvas()->SetPrefebs();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.0f) << "the never-filled canvas stores 0";
    EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), 5);
}

TEST_F(PenBarTest, CommitGrantsOnlyAFullBarAndCountsPensFromTwo) {
    Run("Gameplay");
    PlayerPrefs::SetFloat("LastFilled", 0.8f);
    ui()->SetPrefebs();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.8f);
    // HasKey is asked because GetInt would give 0 both for a missing key and for a stored 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("PenIndex"));

    for (int grant = 1; grant <= 2; ++grant) {
        // The bar is filled again on each pass, since the grant before it set LastFilled back to
        // 0.
        PlayerPrefs::SetFloat("LastFilled", 1.0f);
        ui()->SetPrefebs();
        EXPECT_EQ(PlayerPrefs::GetInt("openedPenIndex"), grant);
        EXPECT_EQ(PlayerPrefs::GetInt("PenIndex"), grant + 1);
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerOpenedPenFromBar_" + std::to_string(grant)), 1);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.0f);
    }
}

TEST_F(PenBarTest, MarkerRidesTheFillAndStopsAtItsEnd) {
    Run("Gameplay");
    GameObject* g = world->CreateObject("MarkerTest");
    auto* src = g->AddComponent<Image>();
    auto* dot = world->CreateObject("Dot", g)->AddComponent<RectTransform>();
    auto* m = g->AddComponent<MoveImageBasedOnFillAmount>();
    m->sourceImage = src;
    m->targetImage = dot;
    m->minPosition = {-100, 10};
    m->maxPosition = {100, 30};
    // The position is interpolated between the two ends, so 0.25 gives x = -100 + 0.25 * 200 = -50
    // and y = 10 + 0.25 * 20 = 15. Fills outside 0 to 1 stop at the nearer end.
    for (auto [fill, x, y] :
         {std::tuple{0.25f, -50.0f, 15.0f}, std::tuple{1.7f, 100.0f, 30.0f}, std::tuple{-1.0f, -100.0f, 10.0f}}) {
        src->fillAmount = fill;
        Step();
        EXPECT_FLOAT_EQ(dot->anchoredPosition.x, x) << fill;
        EXPECT_FLOAT_EQ(dot->anchoredPosition.y, y) << fill;
    }
}
