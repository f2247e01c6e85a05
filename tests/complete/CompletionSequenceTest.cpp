// The completion sequence and end screens of the gameplay screen: timing, events, accuracy, the
// rating trigger, the switches, retry and next.
#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/fx/SoundManager.h"
#include "game/pens/PenControl.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

class CompletionSequenceTest : public CompletionFixture {};

// Counts exact matches, so an event with the right name from another sink does not count.
int Count(const std::vector<Event>& events, const Event& e) { return int(std::count(events.begin(), events.end(), e)); }

}  // namespace

TEST_F(CompletionSequenceTest, MainPictureFollowsTheTimelineAndSendsItsEventsOnce) {
    Run("Gameplay");
    // Journal empties the recorder as it reads. Calling it here drops the events of the scene's
    // start, so the counts below cover only the finished picture.
    Journal();
    FinishPicture();
    ASSERT_TRUE(ui()->lastAreaDone());

    // The checks at 0.45 s and 0.55 s bracket the moment when the camera and particles come on.
    StepSeconds(0.45f);
    EXPECT_FALSE(Shown("CompleteCamera"));
    StepSeconds(0.1f);  // 0.55 s
    EXPECT_TRUE(Shown("CompleteCamera"));
    EXPECT_TRUE(Shown("EndParticals"));
    EXPECT_FALSE(Shown("Canvas/CompleteScreen"));
    StepSeconds(1.0f);  // 1.55 s
    ASSERT_TRUE(Shown("Canvas/CompleteScreen"));
    EXPECT_EQ(TextAt("Canvas/CompleteScreen/AccuracyText"), "100%");
    EXPECT_EQ(PlayerPrefs::GetInt("RateAppears"), 1);

    // Taken once and kept, because a second Journal call would return only what was sent since.
    std::vector<Event> events = Journal();
    EXPECT_EQ(Count(events, {"firebase", "Level_1_Coloring_Complete"}), 1);
    EXPECT_EQ(Count(events, {"firebase", "Level_1_Complete"}), 1);
    EXPECT_EQ(Count(events, {"gameanalytics", "Complete Complete_Level_1"}), 1);
    EXPECT_EQ(Count(events, {"appmetrica", R"(GameData {"Level_1":"Complete"})"}), 1);

    // The bar fills after a 0.5 s delay over 1 s; the picture swings from 2.5 s to 6.1 s.
    Image* bar = ImageAt("Canvas/CompleteScreen/AccuracyBar/Fill");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    // The screen comes up about 1.5 s in, so the delay and the fill are over at about 3 s, just
    // before this check.
    StepSeconds(1.6f);  // 3.15 s
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    GameObject* place = At("Canvas/CompleteScreen/PlaceForColoredImage");
    float maxZ = 0;
    // 180 steps run from 3.15 s to 6.15 s. The angle is sampled on each frame because the test
    // looks for the peak of the swing, not its value at a set time.
    for (int i = 0; i < 180; ++i) {
        world->Step(1.0f / 60);
        maxZ = std::max(maxZ, place->localEulerAngles.z);
    }
    EXPECT_NEAR(maxZ, 7.0f, 0.3f);
    StepSeconds(1.0f);  // past 6.1 s
    EXPECT_FLOAT_EQ(place->localEulerAngles.z, 0.0f);

    // The same picture again (after a retry): only the progression and custom events.
    Run("Gameplay");
    // The stored settings outlive the scene, so this run knows that the picture was completed
    // before, while its own start events are dropped again.
    Journal();
    FinishPicture();
    StepSeconds(1.6f);
    events = Journal();
    EXPECT_EQ(Count(events, {"firebase", "Level_1_Coloring_Complete"}), 0);
    EXPECT_EQ(Count(events, {"firebase", "Level_1_Complete"}), 0);
    EXPECT_EQ(Count(events, {"gameanalytics", "Complete Complete_Level_1"}), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RateAppears"), 2);
}

TEST_F(CompletionSequenceTest, TheScreenTakesThePlayScreensPlaceWhileItFadesIn) {
    Run("Gameplay");
    FinishPicture();
    StepSeconds(1.55f);
    ASSERT_TRUE(Shown("Canvas/CompleteScreen"));
    // From its first frame on: no title, caption or done button of the play under its texts.
    for (const char* part : {"Canvas/LevelText", "Canvas/Caption", "Canvas/CompleteBtn", "Canvas/PreviewFrame"})
        EXPECT_FALSE(Shown(part)) << part;
    EXPECT_TRUE(Shown("Canvas/RetryButton"));  // the screen's own retry stays
    // Hiding the screen brings the play's parts back, so they are only hidden for as long as it
    // shows and not removed.
    At("Canvas/CompleteScreen")->SetActive(false);
    EXPECT_TRUE(Shown("Canvas/LevelText"));
    EXPECT_TRUE(Shown("Canvas/Caption"));
}

TEST_F(CompletionSequenceTest, AccuracyCountsTheWrongAreasByTheIntegerFormula) {
    Run("Gameplay");
    FinishPicture({0});  // one wrong of two areas: 100 - 1 * (100 / 2)
    // Long enough for the bar to stop at its final fill. The division drops the remainder: with
    // three areas, one wrong would give 100 - 33 = 67, and three wrong would give 1, not 0.
    StepSeconds(3.2f);
    EXPECT_EQ(TextAt("Canvas/CompleteScreen/AccuracyText"), "50%");
    EXPECT_FLOAT_EQ(ImageAt("Canvas/CompleteScreen/AccuracyBar/Fill")->fillAmount, 0.5f);
}

TEST_F(CompletionSequenceTest, RatingPromptComesAfterTheFourthAndTenthPictureUntilRated) {
    // appearsBefore is the stored count before the picture ends. The sequence adds one and then
    // decides, so 3 stands for the fourth picture and 9 for the tenth.
    struct Case {
        int appearsBefore;
        int rated;
        bool prompt;
    };
    for (Case c : {Case{2, 0, false}, Case{3, 0, true}, Case{4, 0, false}, Case{9, 0, true}, Case{10, 0, false},
                   Case{3, 1, false}, Case{9, 1, false}}) {
        SCOPED_TRACE("RateAppears " + std::to_string(c.appearsBefore) + ", Rated " + std::to_string(c.rated));
        // Both values are set anew for each case, because the run before has raised the count.
        PlayerPrefs::SetInt("RateAppears", c.appearsBefore);
        PlayerPrefs::SetInt("Rated", c.rated);
        Run("Gameplay");
        FinishPicture();
        StepSeconds(1.6f);
        ASSERT_TRUE(Shown("Canvas/CompleteScreen"));
        EXPECT_FALSE(Shown("Canvas/RateUsPanel")) << "the prompt waits 0.5 s after the screen";
        // 2.15 s after the last press, past the 1.5 s to the screen plus the prompt's own 0.5 s.
        StepSeconds(0.55f);
        EXPECT_EQ(Shown("Canvas/RateUsPanel"), c.prompt);
        // The count goes up whether or not the prompt shows, and also once the game is rated.
        EXPECT_EQ(PlayerPrefs::GetInt("RateAppears"), c.appearsBefore + 1);
    }
}

TEST_F(CompletionSequenceTest, GalleryPictureShowsItsScreenAtOnceAndNextMarksItFinished) {
    PlayerPrefs::SetInt("GalleryCharacterIndex", 1);
    // Two numbers for one tile: the index 1 picks the picture and names its completed key, while 2
    // goes into the event names. In the tile list the second is one more than the first.
    PlayerPrefs::SetInt("GalleryCharacter_FBEvent", 2);
    PlayerPrefs::SetInt("GallerySelected", 1);
    Run("GalleryCharacters", 10);
    Journal();
    FinishPicture();
    // The gallery has no extra second between the particles and the screen, so 0.55 s is enough
    // here where a main picture needs 1.55 s.
    StepSeconds(0.55f);
    ASSERT_TRUE(Shown("Canvas/CompleteScreen"));
    EXPECT_FALSE(lm()->PenController->gameObject()->activeSelf());
    EXPECT_FALSE(Shown("Canvas/CompleteScreen/AccuracyText"));
    EXPECT_EQ(PlayerPrefs::GetInt("RateAppears"), 0) << "gallery pictures do not count towards the prompt";
    std::vector<Event> events = Journal();
    EXPECT_EQ(Count(events, {"firebase", "Gallery_G2_Complete"}), 1);
    EXPECT_EQ(Count(events, {"appmetrica", R"(GameData {"Level_2_Gallery":"Complete"})"}), 1);

    Press("Canvas/CompleteScreen/NextButton");
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_1_Completed"), 1);
    // The scene change is not immediate; it needs a few steps before the new scene can be checked.
    Step(3);
    EXPECT_EQ(world->ActiveSceneName(), "Gameplay");
    EXPECT_TRUE(Shown("Canvas/GalleryPanel")) << "the gallery reopens where the player left it";
}

TEST_F(CompletionSequenceTest, EraserPictureOffersTheEraserAndItsDeclineLeadsToTheScreen) {
    Run("Gameplay");
    // The flag sits on the placed picture, so it can be set only after the scene runs, and it must
    // be set before the picture is finished.
    picture()->isEreaserWork = true;
    Journal();
    FinishPicture();
    StepSeconds(0.55f);
    EXPECT_TRUE(Shown("Canvas/EreaserPanel"));
    // Sent empties the journal too, so the later check for the decline sees only events that came
    // after this one.
    EXPECT_TRUE(Sent("Eraser_Panel_Show"));
    StepSeconds(1.5f);
    EXPECT_FALSE(ButtonAt("Canvas/EreaserPanel/NoThanksButton")->IsInteractable())
        << "the decline waits 1.5 s and its 0.5 s fade";
    // The panel opens at about 0.5 s and the decline is ready 2 s later, at 2.5 s. The check above
    // was at 2.05 s, the press comes at 2.65 s.
    StepSeconds(0.6f);
    Press("Canvas/EreaserPanel/NoThanksButton");
    EXPECT_FALSE(Shown("Canvas/EreaserPanel"));
    EXPECT_TRUE(Shown("Canvas/CompleteScreen"));
    EXPECT_TRUE(Sent("Eraser_Panel_NoThanks_Tap"));
}

TEST_F(CompletionSequenceTest, SwitchesToggleTheirSettingAndOverlay) {
    Run("Gameplay");
    Image* sfx = ImageAt("Canvas/SettingPanel/SFXButton/Off");
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 1);
    ui()->SFXPressed();
    // Gives the overlay time to finish its move; a fill of 1 covers the switch as off, 0 leaves it
    // clear.
    StepSeconds(0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 0);
    EXPECT_FLOAT_EQ(sfx->fillAmount, 1.0f);
    ui()->SFXPressed();
    StepSeconds(0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 1);
    EXPECT_FLOAT_EQ(sfx->fillAmount, 0.0f);

    // Any other value becomes "on" with one press.
    PlayerPrefs::SetInt("VibrationValue", 2);
    // A plain flip between 0 and 1 would not settle what a 2 becomes; it counts as not on, so the
    // press gives 1.
    ui()->VibrationPressed();
    StepSeconds(0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt("VibrationValue"), 1);
    EXPECT_FLOAT_EQ(ImageAt("Canvas/SettingPanel/VibrationButton/Off")->fillAmount, 0.0f);

    // A switch stored off shows its overlay on the next screen.
    PlayerPrefs::SetInt("BGMValue", 0);
    Run("Gameplay");
    // Checked without a StepSeconds first: the overlay has to be full from the start of the
    // screen.
    EXPECT_FLOAT_EQ(ImageAt("Canvas/SettingPanel/BGMButton/Off")->fillAmount, 1.0f);
}

TEST_F(CompletionSequenceTest, RetryReloadsThePictureOneFrameLaterThroughTheQueue) {
    Run("Gameplay");
    // The retry button starts disabled and comes on after 1 s, so Press would fail before then.
    EXPECT_FALSE(ButtonAt("Canvas/RetryButton")->enabled());
    StepSeconds(1.05f);
    EXPECT_TRUE(ButtonAt("Canvas/RetryButton")->enabled());
    Journal();
    // A Ref turns false once its object is destroyed, which shows that the screen was really
    // replaced; a plain pointer could not tell.
    Ref<UIManager> old(ui());
    Press("Canvas/RetryButton");
    EXPECT_TRUE(Shown("Canvas/WhiteImage"));
    Step();
    EXPECT_TRUE(old) << "the reload waits for the queue";
    Step(4);
    EXPECT_NE(ui(), nullptr);
    EXPECT_FALSE(old) << "the reloaded scene runs with a fresh screen";
    EXPECT_FALSE(Shown("Canvas/WhiteImage"));
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 0) << "the same picture again";
    EXPECT_TRUE(Sent("Level_1_P1_Retry_Tap"));
}

TEST_F(CompletionSequenceTest, SpecialPictureShowsTheSpecialPanelInsteadOfTheScreen) {
    // The fixture writes no special pictures, so this test brings its own, under the number stored
    // in SpecialLevel.
    Write("Categories/2/3.pic", GalleryPicture(2, false));
    PlayerPrefs::SetInt("SpecialLevel", 3);
    // A static member and not a stored setting, so it is set directly, before the scene loads and
    // places its picture.
    LevelManager::isSpecialUnlock = true;
    Run("GalleryCharacters", 10);
    ASSERT_NE(picture(), nullptr);
    Journal();
    FinishPicture();
    StepSeconds(0.55f);
    EXPECT_FALSE(Shown("Canvas/CompleteScreen"));
    EXPECT_TRUE(Shown("Canvas/SpecialLevelPanel"));
    EXPECT_TRUE(Sent("SL_3_Complete"));
    // The done button is moved far to the left instead of being switched off, so its position is
    // what shows that it is gone.
    EXPECT_FLOAT_EQ(ui()->CompleteBtn->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x, -50000.0f);
}
