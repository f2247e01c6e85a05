/*
 * Plays the painting phase of a level as a player would, through picks, swipes, the done button
 * and undo, and then checks the accuracy score on bare PaintColors objects. Each fixture test
 * calls Play first to set up its areas, then finishes the outline, since the palette shows only
 * after that. From there the painter's index says which area is open, and undo chooses its outcome
 * from that index and the paint ratio. Waits are tuned to the pen's move, the palette's return and
 * the undo lock, so a change to those timings must be carried over here.
 */
#include <gtest/gtest.h>

#include "game/flow/Character.h"
#include "game/outline/DrawOutline.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing;
using namespace cb::testing::paintflow;

namespace {

class PaintPhase : public PaintFlowFixture {
protected:
    // Outline finished, palette shown, `c` picked and the pen settled on the area.
    void StartPainting(Color c) {
        // Play must have run already. The wait after the pick matters because swipes are ignored
        // while the pen is still moving to the area.
        FinishOutlineAndWaitForUndo();
        Pick(c);
        Wait(1.0f);
        ASSERT_FALSE(pen()->Animations->isMoving);
    }
    // An undo straight after this is accepted, and the next area is already open: another test
    // finds it open 1.6 s after the press.
    void PressDoneAndWaitForUndo() {
        ui()->CompletePaint();
        Wait(2.8f);
    }
};

TEST_F(PaintPhase, FirstPickOpensAreaZeroAndFiresItsCompletionOnce) {
    Play({TestPictureArea{}, TestPictureArea{}});
    int completions = 0;
    area(0)->onComplete.push_back([&] { ++completions; });
    FinishOutlineAndWaitForUndo();
    // An index of -1 means no area is open. The first pick moves it to 0, and some undos put it
    // back to -1.
    EXPECT_EQ(painter()->index, -1);
    Pick(kRed);
    EXPECT_EQ(painter()->index, 0);
    EXPECT_EQ(completions, 1) << "the first LoadArea closes area 0 before opening it";
    EXPECT_TRUE(SwitchOn(0));
    EXPECT_FALSE(SwitchOn(1));
    EXPECT_EQ(pen()->CurrentDrawing.get(), painter());
    EXPECT_EQ(pen()->PaintSphere->color, kRed);
    EXPECT_EQ(ui()->coverageColor->color, kRed);
    EXPECT_FALSE(PaletteShowing());
    Wait(1.0f);
    EXPECT_NEAR(pen()->gameObject()->position().x, 0.5f, 1e-4f) << "the pen went to the middle point";
}

TEST_F(PaintPhase, ThePenStaysInsideTheAreaAndPaintsAlongItsBorder) {
    Play({TestPictureArea{}});
    StartPainting(kRed);
    SwipePad::Pressed = true;
    SwipePad::Pressing = true;
    // Each axis is limited on its own: x would go far past the border and stops at 1, while y
    // still takes its 0.1 and ends at 0.6. The SwipePad values are static and stay set until
    // changed, so one Output serves for all the steps that follow.
    SwipePad::Output = {5, 0.1f};  // far to the right
    Step();
    Vec3 p = pen()->gameObject()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f) << "stopped on the right border";
    EXPECT_NEAR(p.y, 0.6f, 1e-5f);
    EXPECT_TRUE(pen()->ColorSfx->activeSelf());
    SwipePad::Output = {0, -0.05f};
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_NEAR(pen()->gameObject()->position().x, 1.0f, 1e-5f);
    EXPECT_GT(ui()->percentageCalculator->Ratio(), 0.0f) << "paint was laid along the border";

    SwipePad::Pressed = false;
    Step();
    EXPECT_FALSE(pen()->ColorSfx->activeSelf()) << "the painting sound goes the frame the finger lifts";
}

TEST_F(PaintPhase, AFreeSquareAreaLetsThePenIntoTheRectanglesCorners) {
    TestPictureArea tri;
    tri.freeSquare = true;
    // The corner (1, 1) lies in the bounding rectangle but outside this triangle, whose long side
    // is x + y = 1. The middle point (0.25, 0.25) is inside it, so only the swipe can take the pen
    // out.
    tri.mesh = "vertices 3\n0 0  1 0  0 1\ntriangles 1\n0 1 2\n";
    tri.mid = "0.25 0.25";
    Play({tri});
    StartPainting(kRed);
    SwipePad::Pressed = true;
    SwipePad::Output = {3, 3};
    Step();
    Vec3 p = pen()->gameObject()->position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f) << "the corner outside the triangle is allowed";
}

TEST_F(PaintPhase, WhileThePenMovesTheFingerIsIgnored) {
    Play({TestPictureArea{}});
    FinishOutlineAndWaitForUndo();
    Pick(kRed);
    Step(20);  // after the pen's delay, during its move
    // Guards the timing: if the delay or the move changed length, the checks below would no longer
    // be about a moving pen.
    ASSERT_TRUE(pen()->Animations->isMoving);
    SwipePad::Pressed = true;
    // Had this swipe been taken, the pen would stand on the right border at x = 1, which is why
    // the check below asks for less than 1.
    SwipePad::Output = {5, 0};
    Step();
    EXPECT_FALSE(pen()->ColorSfx->activeSelf());
    EXPECT_LT(pen()->gameObject()->position().x, 1.0f);
}

// ---------------------------------------------------------------- the done button

TEST_F(PaintPhase, DoneShowsOnlyAboveTheThresholdWithOneVibration) {
    PlayerPrefs::SetInt("VibrationValue", 1);
    // With a threshold of 1 a full ratio of 1 can't exceed it, so the button stays hidden.
    // Lowering maxRatio to 0.999 then shows it with no more paint.
    Play({TestPictureArea{"#ea5a47", 1.0f}});
    StartPainting(kRed);
    Cover();
    Step(3);
    EXPECT_FLOAT_EQ(ui()->percentageCalculator->Ratio(), 1.0f);
    EXPECT_FALSE(DoneShowing()) << "coverage equal to the threshold is not enough";
    EXPECT_TRUE(vibration.buzzes.empty());
    area(0)->maxRatio = 0.999f;
    Step(3);
    EXPECT_TRUE(DoneShowing());
    EXPECT_EQ(vibration.buzzes, std::vector<long>{100}) << "one buzz, in the frame the button shows";
}

TEST_F(PaintPhase, AnAreaWithoutThresholdUsesTheScreensDefault) {
    PlayerPrefs::SetInt("VibrationValue", 0);
    Play({TestPictureArea{"#ea5a47", 0.0f}});
    StartPainting(kRed);
    EXPECT_FLOAT_EQ(ui()->percent, 0.7f);
    // Raised before covering, because full coverage would pass the default 0.7 at once. Setting it
    // to 0.99 afterwards takes effect within one step, so the value is compared afresh while
    // painting goes on.
    ui()->percent = 1.0f;
    Cover();
    Step(3);
    EXPECT_FALSE(DoneShowing());
    ui()->percent = 0.99f;
    Step();
    EXPECT_TRUE(DoneShowing());
    EXPECT_TRUE(vibration.buzzes.empty()) << "vibration is off";
}

TEST_F(PaintPhase, AWrongPickIsPaintedAndFilledInThePickedColour) {
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}});
    StartPainting(kGreen);
    Cover();
    Step(2);
    ASSERT_TRUE(DoneShowing());
    ui()->CompletePaint();
    // Checked with no step in between, so the fill has to happen inside CompletePaint itself.
    EXPECT_FLOAT_EQ(Share(0, kGreen), 1.0f);
    Wait(1.6f);
    EXPECT_EQ(painter()->index, 1) << "on to the next area";
    EXPECT_FALSE(SwitchOn(0));
    EXPECT_TRUE(HintShown(1));
}

// ---------------------------------------------------------------- undo, case by case

TEST_F(PaintPhase, UndoWithPaintOnALaterAreaErasesItAndKeepsItCurrent) {  // i > 0, r != 0
    // Undo has these outcomes, with i the index and r the painted ratio. On a later area, paint is
    // erased and the area stays current, while an untouched one gives way to the previous area,
    // erased. On area 0, paint is erased and the index drops to -1; without paint a single-area
    // picture stays in painting and a larger one returns to the outline. With i below 0 it returns
    // to the outline too.
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}});
    StartPainting(kRed);
    Cover();
    PressDoneAndWaitForUndo();
    Pick(kBlue);
    Wait(1);
    Cover();
    ui()->Undo();
    EXPECT_EQ(painter()->index, 1);
    EXPECT_FLOAT_EQ(Share(1, Color::White()), 1.0f) << "erased";
    EXPECT_FLOAT_EQ(Share(0, kRed), 1.0f) << "the finished area keeps its paint";
    EXPECT_TRUE(HintShown(1));
    EXPECT_FALSE(PaletteShowing());
    EXPECT_TRUE(ui()->undoInProcess);
    Wait(0.5f);
    EXPECT_TRUE(PaletteShowing()) << "back after 0.45 s, with the colours it had";
    // The two flags end at different times: undoInProcess is cleared by the time the palette is
    // back, while canUndo is still true at 0.5 s and false by 1 s.
    EXPECT_FALSE(ui()->undoInProcess);
    EXPECT_TRUE(ui()->canUndo);
    Wait(0.5f);
    EXPECT_FALSE(ui()->canUndo);
}

TEST_F(PaintPhase, UndoOnAnUntouchedLaterAreaGoesBackToThePreviousOneErased) {  // i > 0, r = 0
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}});
    StartPainting(kRed);
    Cover();
    PressDoneAndWaitForUndo();
    ASSERT_EQ(painter()->index, 1);
    // Area 1 was opened by the done button and has had no pick, so its ratio is 0.
    ui()->Undo();
    EXPECT_EQ(painter()->index, 0);
    EXPECT_FLOAT_EQ(Share(0, Color::White()), 1.0f) << "the area finished before is erased too";
    EXPECT_TRUE(SwitchOn(0));
    EXPECT_FALSE(SwitchOn(1));
    EXPECT_TRUE(HintShown(0));
    EXPECT_FALSE(HintShown(1));
    Wait(1.0f);
    Pick(kRed);
    Wait(1.0f);
    EXPECT_EQ(painter()->index, 0) << "the next pick reopens area 0 for painting";
    EXPECT_TRUE(SwitchOn(0));
}

TEST_F(PaintPhase, UndoWithPaintOnTheFirstAreaErasesItAndTheNextPickReopensIt) {  // i = 0, r != 0
    Play({TestPictureArea{}, TestPictureArea{}});
    StartPainting(kRed);
    Cover();
    ui()->Undo();
    // Unlike a later area, which keeps its index when erased, area 0 goes back to -1 and waits for
    // a pick to open it again.
    EXPECT_EQ(painter()->index, -1);
    EXPECT_FLOAT_EQ(Share(0, Color::White()), 1.0f);
    EXPECT_TRUE(HintShown(0));
    Wait(1.0f);
    ASSERT_TRUE(PaletteShowing());
    Pick(kGreen);
    EXPECT_EQ(painter()->index, 0);
    EXPECT_TRUE(SwitchOn(0));
}

TEST_F(PaintPhase, UndoOnTheOnlyAreaWithoutPaintStaysInPainting) {  // i = 0, r = 0, one area
    Play({TestPictureArea{}});
    StartPainting(kRed);
    ui()->Undo();
    EXPECT_EQ(painter()->index, -1);
    EXPECT_TRUE(SwitchOn(0));
    EXPECT_TRUE(HintShown(0));
    EXPECT_TRUE(painter()->gameObject()->activeSelf());
    EXPECT_EQ(pen()->CurrentDrawing.get(), painter());
}

TEST_F(PaintPhase, UndoOnAnUntouchedFirstAreaReturnsToTheOutline) {  // i = 0, r = 0, two areas
    Play({TestPictureArea{}, TestPictureArea{}});
    StartPainting(kRed);
    // The pick alone lays no paint, so the ratio is still 0 when undo runs.
    ui()->Undo();
    EXPECT_EQ(painter()->index, -1);
    EXPECT_FALSE(painter()->gameObject()->activeSelf()) << "painting stopped";
    EXPECT_FALSE(PaletteShowing());
    EXPECT_EQ(pen()->PaintSphere->color, Color::Black());
    EXPECT_FALSE(ui()->oneTime);
    EXPECT_EQ(pen()->CurrentDrawing.get(), lm()->currentCharacter->outlines.get());
}

TEST_F(PaintPhase, UndoBeforeAnyPickReturnsToTheOutline) {  // i < 0
    Play({TestPictureArea{}, TestPictureArea{}});
    FinishOutlineAndWaitForUndo();
    ui()->Undo();
    EXPECT_FALSE(painter()->gameObject()->activeSelf());
    EXPECT_FALSE(PaletteShowing());
    EXPECT_EQ(pen()->CurrentDrawing.get(), lm()->currentCharacter->outlines.get());
}

TEST_F(PaintPhase, UndoIsIgnoredWhileThePaletteOpensAndSendsItsEventOtherwise) {
    Play({TestPictureArea{}, TestPictureArea{}});
    FinishOutline();
    // FinishOutline is used without its undo wait so that this tap falls inside the lock, at 2.0
    // s. The later wait of 0.8 s brings the time to 2.8 s, just past the lock's end.
    Wait(2.0f);  // the palette showed at 1.5 s; the lock holds until 2.7 s
    ASSERT_TRUE(PaletteShowing());
    ui()->Undo();
    EXPECT_TRUE(PaletteShowing()) << "ignored";
    Flush();
    // Cleared after the flush, so the event found at the end can only come from the second tap.
    sdks.events.clear();
    Wait(0.8f);
    ui()->Undo();
    EXPECT_FALSE(PaletteShowing());
    auto ev = Events();
    EXPECT_NE(std::find(ev.begin(), ev.end(), Event{"firebase", "Level_1_Undo_Tap"}), ev.end());
}

// ---------------------------------------------------------------- accuracy

TEST(PaintAccuracy, FormulaByAreasAndWrongPicks) {
    struct Case {
        int areas, wrong, accuracy;
    } cases[] = {{3, 0, 100}, {3, 1, 67}, {4, 1, 75}, {7, 7, 2}, {2, 2, 0}, {0, 0, 100}};
    for (const Case& c : cases) {
        PaintColors p;
        // PaintAreas stays empty here, so the number of areas reaches GetAccuracy through
        // correctColors.
        p.correctColors.assign(size_t(c.areas), kRed);
        p.wrongColors = c.wrong;
        EXPECT_EQ(p.GetAccuracy(), c.accuracy) << c.areas << " areas, " << c.wrong << " wrong";
    }
}

TEST(PaintAccuracy, CountsTheLastPickOfEachArea) {
    PaintColors p;
    p.PaintAreas.resize(3);
    p.correctColors = {kRed, kGreen, kBlue};
    auto pick = [&](int area, Color c) {
        // The index has to be set first, because a pick is recorded for the area that is current
        // at that moment.
        p.index = area;
        p.SetSelectedColor(c);
    };
    pick(0, kBlue);   // wrong, then undone
    pick(0, kRed);    // right
    pick(1, kGreen);  // right, then undone
    pick(1, kRed);    // wrong: the last pick counts
    pick(2, kBlue);
    // Five picks for three areas, so list position doesn't match area number. The last picks are
    // red, red and blue against red, green and blue: one wrong, hence 100 - 33 = 67.
    ASSERT_EQ(p.selectedColors.size(), 5u) << "every pick is kept";
    EXPECT_EQ(p.AccuracyOnceChecked(), 67) << "known before the check";
    EXPECT_EQ(p.wrongColors, 0) << "and nothing counted for it";
    p.checkColors();
    EXPECT_EQ(p.wrongColors, 1);
    EXPECT_EQ(p.GetAccuracy(), 67);

    PaintColors none;  // areas never reached have no pick and count as nothing
    none.PaintAreas.resize(2);
    none.correctColors = {kRed, kGreen};
    none.index = 0;
    none.SetSelectedColor(kBlue);
    none.checkColors();
    EXPECT_EQ(none.wrongColors, 1);
}

TEST_F(PaintPhase, AnUndoThenAWrongPickLowersTheAccuracy) {
    // The picks list outgrows the areas after an undo; it used to compare nothing then and
    // show 100 % for any colours.
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}});
    StartPainting(kGreen);  // wrong for area 0
    Cover();
    PressDoneAndWaitForUndo();
    Pick(kBlue);  // right for area 1...
    Wait(1);
    Cover();
    ui()->Undo();  // ...undone
    Wait(1.0f);
    Pick(kRed);  // wrong
    Wait(1);
    Cover();
    Step(2);
    ui()->CompletePaint();
    EXPECT_TRUE(ui()->lastAreaDone());
    // The picks are green for area 0, then blue and red for area 1. The last one of each area is
    // wrong, so two shares of 50 are lost and the accuracy is 0.
    ASSERT_EQ(painter()->selectedColors.size(), 3u);
    painter()->checkColors();
    EXPECT_EQ(painter()->wrongColors, 2);
    EXPECT_EQ(painter()->GetAccuracy(), 0);
    EXPECT_TRUE(Logged("Causing error at index: 0"));
    // The logged index is the area's and not the pick's: the wrong red is third in the list but
    // belongs to area 1.
    EXPECT_TRUE(Logged("Causing error at index: 1"));
}

}  // namespace
