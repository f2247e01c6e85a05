// The pen panel, the pen in play and the highlight of a newly granted pen.
#include "game/pens/PenControl.h"
#include "game/pens/PenManager.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

class PenSelectionTest : public CompletionFixture {
protected:
    // Looked up on each call, so a test that runs the scene again never holds the manager of the
    // earlier one.
    PenManager* manager() const { return At("Canvas/PenSelectionPanel")->GetComponent<PenManager>(); }
    std::string Entry(int i) const { return "Canvas/PenSelectionPanel/Pen " + std::to_string(i); }
    // Which entries show their frame and mark, and which play pens show.
    std::vector<int> Marked() const {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (Shown(Entry(i) + "/SelectedFrame") && Shown(Entry(i) + "/SelectedMark")) out.push_back(i);
        return out;
    }
    // Indices of the active pens; a list rather than a single number, so two pens showing at once
    // would fail the comparisons.
    std::vector<int> PensInPlay() const {
        std::vector<int> out;
        const auto& pens = lm()->PenController->Pens;
        for (size_t i = 0; i < pens.size(); ++i)
            if (pens[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
    void OpenPanel() {
        lm()->OpenPenSelectionPanel();
        Step();
    }
};

}  // namespace

TEST_F(PenSelectionTest, FirstLaunchMarksAndDrawsTheFirstPen) {
    Run("Gameplay");
    ASSERT_EQ(manager()->pens.size(), 6u);
    OpenPanel();
    EXPECT_EQ(Marked(), std::vector<int>{0});
    EXPECT_EQ(PensInPlay(), std::vector<int>{0});
}

TEST_F(PenSelectionTest, TappingAPenChoosesItForPlayAndOnlyANewChoiceIsReported) {
    Run("Gameplay");
    OpenPanel();
    Journal();
    Press(Entry(2));
    // The saved index counts from 0, the reported name from 1: index 2 is sent as P3.
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), 2);
    EXPECT_EQ(Marked(), std::vector<int>{2});
    EXPECT_EQ(PensInPlay(), std::vector<int>{2});
    EXPECT_TRUE(Sent("Pencil_P3_Select"));
    Press(Entry(2));
    EXPECT_FALSE(Sent("Pencil_P3_Select")) << "the chosen pen again sends nothing";
    EXPECT_EQ(Marked(), std::vector<int>{2});

    // The next picture draws with it, and the panel marks it when it opens again.
    Run("Gameplay");
    EXPECT_EQ(PensInPlay(), std::vector<int>{2});
    OpenPanel();
    EXPECT_EQ(Marked(), std::vector<int>{2});
}

TEST_F(PenSelectionTest, AGrantSelectsAPenOnlyTheFirstTime) {
    Run("Gameplay");
    // The first grant records AdPlayed_3 and selects pen 3. The second finds that record and
    // leaves the player's later choice of pen 1 alone.
    manager()->OnPenChange(3);
    EXPECT_EQ(PlayerPrefs::GetInt("AdPlayed_3"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), 3);
    PlayerPrefs::SetInt("SelectedPenIndex", 1);  // the player chose another since
    manager()->OnPenChange(3);
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPenIndex"), 1);
}

TEST_F(PenSelectionTest, HighlightBlinksWhileANewPenWaitsAndHidesWhenThePanelOpens) {
    Run("Gameplay");
    Image* hl = ImageAt("Canvas/PenButton/PenIndication");
    ASSERT_NE(hl, nullptr);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(hl->color.a, 0.0f) << "nothing waits to be seen";

    // Set before the scene runs again, which then starts with a pen waiting; the image is looked
    // up anew for that scene.
    PlayerPrefs::SetInt("PenSelectionIndication", 1);
    Run("Gameplay", 1);
    hl = ImageAt("Canvas/PenButton/PenIndication");
    // Six 0.1 s fades between 0.75 and 1, then 5 s still, then again.
    Step(7);  // the first fade starts from clear
    float low = 1, high = 0;
    // The 7 frames above pass the first 0.1 s fade; these 29, about 0.48 s, span nearly all of the
    // remaining five.
    for (int i = 0; i < 29; ++i) {
        world->Step(1.0f / 60);
        low = std::min(low, hl->color.a);
        high = std::max(high, hl->color.a);
    }
    EXPECT_NEAR(low, 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    // About 0.6 s have passed, so the two readings fall near 2.6 s and 4.6 s, both inside the
    // still stretch that ends near 5.6 s.
    StepSeconds(2);
    const float still = hl->color.a;
    StepSeconds(2);
    EXPECT_FLOAT_EQ(hl->color.a, still);
    low = 1;
    // These 2 s run from about 4.6 s to 6.6 s and so take in the whole next round of fades. The
    // minimum was reset to 1 first, or the earlier blink would satisfy the check.
    for (int i = 0; i < 120; ++i) {
        world->Step(1.0f / 60);
        low = std::min(low, hl->color.a);
    }
    EXPECT_LT(low, 0.8f) << "it blinks again 5 s after the last fade";

    // Opening the panel counts as seeing the pen: it hides the highlight and also clears the saved
    // flag.
    OpenPanel();
    EXPECT_FALSE(Shown("Canvas/PenButton/PenIndication"));
    EXPECT_EQ(PlayerPrefs::GetInt("PenSelectionIndication"), 0);
}
