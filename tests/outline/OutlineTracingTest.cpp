/*
 * Plays the outline phase of a picture frame by frame and compares the segments, pen, markers,
 * cameras, scenery and sent events with what each moment should show. The picture tests work
 * through one fixture chain: it loads a scene, sets the shared pressed flag, steps the world in
 * 1/64 s frames and looks objects up again through the level manager. A scene must therefore have
 * been started, and its picture placed, before those lookups are used. The remaining tests build a
 * bare world of their own and exercise the grouping manager, the view clamp, the ending point and
 * the animator directly. Many waits are chosen to fall just before or just after a timed change,
 * so altering a duration usually means recounting frames.
 */
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/flow/CameraController.h"
#include "game/flow/ObjectGroupingManager.h"
#include "game/flow/OtherObjects.h"
#include "game/flow/VisibilityChecker.h"
#include "game/paint/AreaFraming.h"
#include "game/paint/PaintColors.h"
#include "tests/outline/OutlineFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

class OutlineTracingTest : public OutlineFixture {
protected:
    // Matches sender and name together, so an event of the same name from another sender would not
    // be counted.
    int Count(const std::vector<Event>& events, const std::string& name) {
        return int(std::count(events.begin(), events.end(), Event{"firebase", name}));
    }
    // The limit is inclusive. The default of 0.02 units absorbs what is left over when a timed
    // move ends between two frames.
    static bool Near(Vec3 a, Vec3 b, float eps = 0.02f) { return Distance(a, b) <= eps; }
};

// A press lowers the pen over a second; only then does the follower move. Lifting early keeps
// the line as far as the pen got, and the next press goes on from there. The markers switch and
// the motor pulses on the first full press of a segment only.
TEST_F(OutlineTracingTest, AnEarlyLiftKeepsTheLineAndTheNextPressGoesOn) {
    Play();
    EXPECT_EQ(pen()->position(), Vec3(0, 0, 0)) << "the pen starts on control point 0";
    EXPECT_TRUE(lm()->Cross->gameObject()->activeSelf());
    EXPECT_FALSE(lm()->Circle->gameObject()->activeSelf());
    EXPECT_EQ(lm()->Circle->gameObject()->position(), Vec3(0, 0, -0.15f)) << "a closed segment ends where it starts";

    // 32 of the 64 frames a full press takes, so the pen hangs halfway and the follower must not
    // have moved.
    Hold(0.5f);
    EXPECT_EQ(follower()->percent(), 0) << "half pressed: the pen is not on the paper yet";
    ASSERT_TRUE(HoldUntil([&] { return follower()->percent() > 0.3; }));
    EXPECT_FALSE(lm()->Cross->gameObject()->activeSelf());
    EXPECT_TRUE(lm()->Circle->gameObject()->activeSelf());
    EXPECT_EQ(vibration.pulses, 1);

    // Three frames up before the position is read, so the comparison after another second can be
    // exact instead of allowing for a last step.
    Lift(0.05f);
    const double got = follower()->percent();
    Lift(1);
    EXPECT_EQ(follower()->percent(), got) << "the pen stops where the finger lifted";
    EXPECT_NEAR(clipTo(0), got, 0.05) << "the line stays revealed up to the pen";
    EXPECT_EQ(outline()->index, 0);

    ASSERT_TRUE(HoldUntil([&] { return follower()->percent() > got + 0.1; }));
    EXPECT_EQ(vibration.pulses, 1) << "no second pulse on the same segment";
    EXPECT_EQ(outline()->index, 0);
}

// Each segment goes waiting -> tracing <-> paused -> reached -> after-end, and the lift past the
// end leaves the next segment waiting; after the last one the outline is finished.
TEST_F(OutlineTracingTest, SegmentsGoThroughTheirStatesInOrder) {
    using S = DrawOutline::SegmentState;
    Play();
    std::vector<S> seen{outline()->segmentState()};
    auto note = [&] {
        // Only changes are recorded, so a state that lasts many frames gives one entry. After this
        // line the last entry is the current state, which the next check relies on.
        if (outline()->segmentState() != seen.back()) seen.push_back(outline()->segmentState());
        EXPECT_EQ(outline()->hasReached, seen.back() == S::Reached || seen.back() == S::AfterEnd);
    };
    // Cuts the frame count down where the fixture's own helper rounds: 1.3 s gives 83 frames and
    // 1.2 s gives 76.
    auto frames = [&](bool pressed, float seconds) {
        SwipePad::Pressed = pressed;
        for (int i = 0; i < int(seconds * 64); ++i) {
            world->Step(kDt);
            note();
        }
    };
    // The pen needs 64 of these 83 frames to come down, which leaves about 19 for the follower to
    // move, so Tracing is entered well before the lift.
    frames(true, 1.3f);   // down and moving
    frames(false, 1.2f);  // lifted part way
    // Steps single frames, at most 1280, until the state after the end appears. The test thus
    // doesn't depend on segment length, and a short-lived Reached is still noted.
    for (int i = 0; i < 20 * 64 && seen.back() != S::AfterEnd; ++i) frames(true, 1.0f / 64);
    frames(true, 0.2f);
    frames(false, 1.5f);
    // The last Waiting already belongs to segment 1. Holding on past the end adds no entry of its
    // own.
    EXPECT_EQ(seen,
              (std::vector<S>{S::Waiting, S::Tracing, S::Paused, S::Tracing, S::Reached, S::AfterEnd, S::Waiting}));
    EXPECT_EQ(outline()->index, 1);
    TraceSegment();
    EXPECT_EQ(outline()->segmentState(), S::Finished);
    EXPECT_FALSE(outline()->hasReached);
}

// Holding past the end keeps the segment open while the pen drifts towards 5 x (P + u), for up to
// 1.6 s, stopping inside the view; the lift completes it, stops the drift and sends the pen to the
// next segment's start.
TEST_F(OutlineTracingTest, HoldingAtTheEndDriftsAndTheLiftCompletes) {
    Play();
    // Segment 0 ends on (1, 1) coming up from (1, 0): u = (0, 1), the ending point 5 x (1, 2).
    EXPECT_EQ(segment(0)->endingPoint(), Vec3(5, 10, 0));
    ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; }));
    EXPECT_EQ(clipTo(0), 1);
    EXPECT_FALSE(follower()->spline) << "the spline is let go at the end";
    const Vec3 start = pen()->position();
    // The expected stop is worked out with the same clamp the drift is meant to use. The assertion
    // on the view below makes sure the clamp really changes the point; otherwise the test would
    // prove nothing about the edge.
    const Vec3 target = DrawOutline::KeepInView({5, 10, 0}, lm()->mainCamera.get());
    const Rect view = lm()->mainCamera->ViewRect();
    ASSERT_FALSE(view.Contains({5, 10})) << "the fixture's ending point lies off the view";
    EXPECT_TRUE(view.Contains({target.x, target.y}));

    // 51 frames, about half of the 1.6 s drift, hence the comparison with the midpoint. The wide
    // tolerance covers the frames around the start of the drift.
    Hold(0.8f);
    EXPECT_EQ(outline()->index, 0) << "still held: not complete";
    EXPECT_FALSE(scenery("Eye")->activeSelf());
    EXPECT_TRUE(Near(pen()->position(), Lerp(start, target, 0.5f), 0.15f));
    // Brings the hold to 115 frames, past the roughly 102 of the whole drift, so the pen must now
    // rest on the target.
    Hold(1.0f);
    EXPECT_TRUE(Near(pen()->position(), target)) << "the pen stops at the view's edge, not off screen";
    EXPECT_EQ(outline()->index, 0);

    // Two frames are enough for the completion to run, while the pen is still waiting to travel.
    // The checks that follow see the hand-over itself, not the arrival.
    Lift(2.f / 64);
    EXPECT_EQ(outline()->index, 1);
    EXPECT_TRUE(scenery("Eye")->activeSelf()) << "the completion event shows the segment's scenery";
    EXPECT_EQ(outline()->SelectedPath.get(), segment(1));
    EXPECT_TRUE(segment(1)->gameObject()->activeSelf());
    EXPECT_EQ(follower()->spline.get(), segment(1)->sComputer.get());
    EXPECT_EQ(follower()->percent(), 0);
    // Segment 1 starts at (-1, -1) and ends at (0, 0), so the two markers now stand apart, unlike
    // on the closed segment 0.
    EXPECT_EQ(lm()->Cross->gameObject()->position(), Vec3(-1, -1, -0.15f));
    EXPECT_EQ(lm()->Circle->gameObject()->position(), Vec3(0, 0, -0.15f));
    // One second covers the pen's wait and its move, which together take 0.75 s at the slower
    // main-scene speed.
    Lift(1);
    EXPECT_TRUE(Near(pen()->position(), {-1, -1, 0})) << "the pen travels to the next start";
    EXPECT_EQ(clipTo(0), 1);
    EXPECT_EQ(clipTo(1), 0);
}

// A drift still running after the release would fight the pen's move to the next start. The pen is
// let go about a quarter of the way through the drift and must then stand exactly still.
TEST_F(OutlineTracingTest, ALiftDuringTheDriftStopsIt) {
    Play();
    ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; }));
    Hold(0.4f);
    Lift(1.f / 64);
    const Vec3 at = pen()->position();
    Lift(0.2f);  // within the pen's wait before it travels on
    EXPECT_EQ(pen()->position(), at);
}

// The last segment hands over to painting; its events go out once per event number.
TEST_F(OutlineTracingTest, TheLastSegmentHandsOverToPaintingOnce) {
    Play();
    TraceSegment();
    TraceSegment();
    // The index equals the number of segments here, one past the last valid one, so it can't be
    // used to fetch a path.
    EXPECT_EQ(outline()->index, 2);
    EXPECT_FALSE(follower()->spline);
    EXPECT_TRUE(picture()->paintAreas->gameObject()->activeSelf());
    EXPECT_FALSE(lm()->Cross->gameObject()->activeSelf());
    EXPECT_FALSE(lm()->Circle->gameObject()->activeSelf());
    // The number in the key is the picture's level index plus one. The stored flag outlives the
    // scene and is what keeps the second play below from sending the event again.
    EXPECT_EQ(PlayerPrefs::GetInt("Level_1_Drawing_Complete"), 1);
    auto events = Events();
    EXPECT_EQ(Count(events, "Level_1_Drawing_Start"), 1);
    EXPECT_EQ(Count(events, "Level_1_Drawing_Complete"), 1);
    EXPECT_EQ(Count(events, "Level_1_Coloring_Start"), 1);

    // The same picture again: the outline is drawn once more, but nothing is sent.
    Restart("Gameplay", 1);
    // The restart doesn't go through the fixture's play helper, so the frames that let the picture
    // be placed are repeated here.
    Frames(3);
    TraceSegment();
    TraceSegment();
    EXPECT_TRUE(picture()->paintAreas->gameObject()->activeSelf()) << "painting still starts";
    events = Events();
    EXPECT_EQ(Count(events, "Level_1_Drawing_Complete"), 0);
    EXPECT_EQ(Count(events, "Level_1_Coloring_Start"), 0);
    EXPECT_EQ(Count(events, "Level_1_Drawing_Start"), 0);
}

// ---------------------------------------------------------------- undo

TEST_F(OutlineTracingTest, UndoOnAStartedSegmentResetsOnlyThatSegment) {
    Play();
    TraceSegment();
    // Some progress on segment 1 is what selects this kind of undo. With none, the same call steps
    // back to segment 0, as the next test shows.
    ASSERT_TRUE(HoldUntil([&] { return follower()->percent() > 0.3; }));
    Lift(1.2f);
    outline()->PaintNextOutline1();
    EXPECT_EQ(outline()->index, 1);
    EXPECT_EQ(clipTo(1), 0);
    EXPECT_EQ(follower()->percent(), 0);
    EXPECT_EQ(clipTo(0), 1) << "the finished segment keeps its line";
    EXPECT_TRUE(scenery("Eye")->activeSelf());
    EXPECT_TRUE(lm()->Cross->gameObject()->activeSelf());
    EXPECT_FALSE(lm()->Circle->gameObject()->activeSelf());
    // With this flag cleared, the next full press counts as the segment's first again: it switches
    // the markers and pulses the motor, which the end of the test checks.
    EXPECT_FALSE(outline()->DotsModified);
    Lift(1);
    EXPECT_TRUE(Near(pen()->position(), {-1, -1, 0}));
    // Traced again from the start, with the first-press pulse again.
    const int pulses = vibration.pulses;
    // The follower can pass 0.1 only after a complete press, so the pulse has been sent by the
    // time this returns.
    ASSERT_TRUE(HoldUntil([&] { return follower()->percent() > 0.1; }));
    EXPECT_EQ(vibration.pulses, pulses + 1);
}

// With nothing drawn on the current segment, undo takes back the previous completion as a whole:
// the path, its line, the scenery it revealed, the markers, the camera framing and the pen's
// place.
TEST_F(OutlineTracingTest, UndoOnAnUntouchedSegmentStepsBackToThePreviousOne) {
    Play();
    Seconds(3.5f);  // the first segment has recorded its framing
    TraceSegment();
    // Undo hides the latest committed group. Without this wait the Eye would still be in the group
    // being collected and would stay visible.
    Lift(1);  // the Eye's group is committed
    ASSERT_TRUE(scenery("Eye")->activeSelf());
    // Planted by hand after the segment recorded its own framing, so the 4.2 read from both
    // cameras below traces back to this field.
    segment(0)->preOrthographicSize = 4.2f;
    outline()->PaintNextOutline1();
    EXPECT_EQ(outline()->index, 0);
    EXPECT_FALSE(segment(1)->gameObject()->activeSelf());
    EXPECT_EQ(clipTo(1), 0);
    EXPECT_EQ(clipTo(0), 0) << "the previous segment's line goes";
    EXPECT_FALSE(scenery("Eye")->activeSelf()) << "and the scenery it revealed";
    EXPECT_EQ(follower()->spline.get(), segment(0)->sComputer.get());
    EXPECT_EQ(lm()->Cross->gameObject()->position(), Vec3(0, 0, -0.15f));
    Lift(0.6f);
    EXPECT_NEAR(lm()->mainCamera->orthographicSize, 4.2f, 1e-3) << "the cameras return to its framing";
    EXPECT_NEAR(lm()->penCamera->orthographicSize, 4.2f, 1e-3);
    Lift(0.5f);
    EXPECT_TRUE(Near(pen()->position(), {0, 0, 0}));
}

// From the finished state, undo goes to the last segment and clears it. It must not go one further
// to segment 0, whose line has to remain complete.
TEST_F(OutlineTracingTest, UndoRightAfterTheOutlineResetsTheLastSegment) {
    Play();
    TraceSegment();
    TraceSegment();
    ASSERT_EQ(outline()->index, 2);
    outline()->PaintNextOutline1();
    EXPECT_EQ(outline()->index, 1);
    EXPECT_EQ(clipTo(1), 0);
    EXPECT_EQ(clipTo(0), 1);
    EXPECT_TRUE(segment(1)->gameObject()->activeSelf());
    EXPECT_EQ(follower()->spline.get(), segment(1)->sComputer.get());
    EXPECT_TRUE(lm()->Cross->gameObject()->activeSelf());
    Lift(1);
    TraceSegment();
    EXPECT_EQ(outline()->index, 2) << "the outline can be finished again";
}

// ---------------------------------------------------------------- scenery groups

TEST(ObjectGrouping, PiecesShownWithinTheWindowFormOneGroup) {
    // The gaps lie on either side of the collecting window: 0.3 s is 19 frames and keeps the group
    // open, while 0.6 s is 38 frames and finds it already committed.
    struct Case {
        float gap;
        size_t groups;
    };
    for (Case c : {Case{0.3f, 1}, Case{0.6f, 2}}) {
        World w;
        w.MakeCurrent();
        auto* m = w.CreateObject("Grouping")->AddComponent<ObjectGroupingManager>();
        GameObject* a = w.CreateObject("A");
        GameObject* b = w.CreateObject("B");
        m->AddObjectToGroup(a);
        for (int i = 0; i < int(c.gap * 64); ++i) w.Step(1.0f / 64);
        m->AddObjectToGroup(b);
        m->AddObjectToGroup(b);  // once only
        // 40 frames, or 0.625 s, let the window run out, so both pieces are committed before the
        // groups are counted.
        for (int i = 0; i < 40; ++i) w.Step(1.0f / 64);
        EXPECT_EQ(m->groupedObjects.size(), c.groups) << "gap " << c.gap;
        EXPECT_TRUE(m->currentGroup.empty());
        m->NextBack();
        EXPECT_FALSE(b->activeSelf());
        // Stepping back hides one whole group. With one group A goes together with B; with two,
        // only B's group goes and A stays.
        EXPECT_EQ(a->activeSelf(), c.groups == 2) << "gap " << c.gap;
    }
}

// Stepping back works on committed groups only. A group still being collected is neither hidden
// nor dropped, and it commits later as if nothing had happened.
TEST(ObjectGrouping, NextBackWhileCollectingHidesTheGroupBefore) {
    World w;
    w.MakeCurrent();
    auto* m = w.CreateObject("Grouping")->AddComponent<ObjectGroupingManager>();
    m->NextBack();  // nothing to hide: nothing happens
    GameObject* a = w.CreateObject("A");
    GameObject* b = w.CreateObject("B");
    m->AddObjectToGroup(a);
    for (int i = 0; i < 40; ++i) w.Step(1.0f / 64);
    m->AddObjectToGroup(b);
    // A single frame, so B's window is still open when the step back comes.
    w.Step(1.0f / 64);
    m->NextBack();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf()) << "still being collected";
    for (int i = 0; i < 40; ++i) w.Step(1.0f / 64);
    // One group and not two: the step back removed A's group from the list as well as hiding it,
    // so B's now sits at position 0.
    ASSERT_EQ(m->groupedObjects.size(), 1u) << "the pending group is committed later";
    EXPECT_EQ(m->groupedObjects[0][0].get(), b);
    // A second manager in the same scene removes itself.
    GameObject* second = w.CreateObject("Grouping 2");
    second->AddComponent<ObjectGroupingManager>();
    // The duplicate is gone after this frame, and the shared instance must still be the first
    // manager.
    w.Step(1.0f / 64);
    EXPECT_EQ(ObjectGroupingManager::Instance, m);
    EXPECT_EQ(w.Find("Grouping 2"), nullptr);
}

TEST_F(OutlineTracingTest, ScenerySharesTheGroupsAndFadesInOnce) {
    Play();
    GameObject* eye = scenery("Eye");
    auto* mesh = eye->GetComponent<MeshRenderer>();
    EXPECT_EQ(mesh->color.a, 0) << "scenery starts transparent";
    EXPECT_EQ(scenery("Dot")->GetComponent<OtherObjects>(), nullptr) << "pieces shown from the start are line art";
    ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; }));
    Lift(2.f / 64);
    EXPECT_TRUE(eye->activeSelf());
    // Half opacity here and exactly 1 after another 0.5 s fit a fade of about 0.7 s that stops at
    // full opacity.
    Seconds(0.35f);
    EXPECT_NEAR(mesh->color.a, 0.5f, 0.05f);
    Seconds(0.5f);
    EXPECT_EQ(mesh->color.a, 1);
    ASSERT_EQ(ObjectGroupingManager::Instance->groupedObjects.size(), 1u);
    EXPECT_EQ(ObjectGroupingManager::Instance->groupedObjects[0][0].get(), eye);
}

// ---------------------------------------------------------------- the start-up zoom

class ZoomTest : public OutlineTracingTest {
protected:
    // Searched for on each call, so it stays right after a scene is started again within one test.
    CameraController* zoom() const { return world->FindObjectOfType<CameraController>(); }
    float size() const { return lm()->mainCamera->orthographicSize; }
    GameObject* marker() const { return picture()->_visibilityCheckers->gameObject(); }
    // Asks the game's own framing code for the expected view, with the picture's areas and the
    // current screen size. The tests check that the cameras arrive there, not that the framing
    // itself is right.
    Framing TracingView() const {
        return AreaFraming::ForTracing(*picture()->paintAreas, AreaFraming::TracingRect(), float(cb::Screen::width()),
                                       float(cb::Screen::height()));
    }
    // Starts the scene and stops in the frame the picture is placed, before any zoom step.
    void StartScene(const std::string& scene = "Gameplay") {
        Run(scene, 0);
        // Steps one frame at a time and stops as soon as the picture exists. A fixed count could
        // run into the zoom and spoil the starting size the tests read.
        for (int i = 0; i < 30 && !picture(); ++i) Frames(1);
        ASSERT_NE(picture(), nullptr);
    }
};

TEST_F(ZoomTest, ZoomsInUntilTheMarkerLeavesThenEnablesUndo) {
    StartScene();
    GameObject* undo = world->CreateObject("Undo");
    auto* button = undo->AddComponent<Button>();
    // Switched off by hand so that the moment the zoom enables it can be seen.
    button->SetEnabled(false);
    zoom()->undo = undo;
    const float start = size();
    Frames(8);
    EXPECT_LT(size(), start) << "the marker is in view: the cameras close in";
    EXPECT_EQ(lm()->penCamera->orthographicSize, size());
    Seconds(1.5f);
    const float settled = size();
    EXPECT_NEAR(settled, 5.1f, 0.05f) << "stops once the marker above the picture leaves the view";
    EXPECT_FALSE(picture()->_visibilityCheckers->isZooming);
    // 8 + 96 + 35 = 139 frames since the start, just past the 128 that make 2 s. The button's turn
    // comes a second later, at about frame 192, so it must still be off.
    Seconds(0.55f);
    EXPECT_TRUE(zoom()->isOneTime) << "2 s after the first step";
    EXPECT_FALSE(button->enabled());
    // Now at frame 209, past both the zoom's end and the one-second delay after it.
    Seconds(1.1f);
    EXPECT_TRUE(button->enabled()) << "undo works 1 s after the zoom";
    // Then the cameras have glided onto the tracing view, the picture clear of the caption.
    const Framing tracing = TracingView();
    EXPECT_NEAR(size(), tracing.size, 1e-3f);
    EXPECT_NEAR(lm()->mainCamera->gameObject()->position().y, tracing.centre.y, 1e-3f);
    EXPECT_EQ(lm()->penCamera->orthographicSize, size());
}

TEST_F(ZoomTest, PastTheFirstSegmentTheZoomHolds) {
    StartScene();
    // A marker that stays in view can't stop the zoom, so the size holding still below is due to
    // the segment index alone.
    marker()->localPosition = {0, 0, 0};  // always in view
    Frames(8);
    outline()->index = 1;
    const float held = size();
    Frames(20);
    EXPECT_EQ(size(), held);
    // The end is timed from the first zoom step. It comes after 2 s even though the size has been
    // held for most of that time.
    Seconds(2);
    EXPECT_TRUE(zoom()->isOneTime) << "the first step's call still ends the zoom";
}

TEST_F(ZoomTest, WithTheDefaultsTheSizeFallsToZeroAndTheZoomEndsAtTwoSeconds) {
    StartScene();
    marker()->localPosition = {0, 0, 0};
    // The size follows |2 - 2t|: 0 after 1 s, then 1 after 1.5 s, when the value itself is -1.
    zoom()->_zoomValue = 2;
    zoom()->speed = 2;
    Seconds(1);
    EXPECT_NEAR(size(), 0, 0.05f);
    Seconds(0.5f);
    EXPECT_NEAR(size(), 1, 0.05f) << "the absolute value grows again";
    Seconds(1);
    EXPECT_TRUE(zoom()->isOneTime);
    // Read 2.5 s in, after the zoom has ended. The value must stay put from here, although the
    // camera size still changes as the view glides to the tracing frame.
    const float final = zoom()->_zoomValue;
    Seconds(1);
    EXPECT_EQ(zoom()->_zoomValue, final) << "no zoom step after the end";
    EXPECT_NEAR(size(), TracingView().size, 1e-3f);
}

TEST_F(ZoomTest, AGalleryPictureWithSavedProgressIsNotZoomed) {
    Write("Categories/1/0.pic", GalleryPicture(2, true));
    PlayerPrefs::SetInt("GalleryCharacterIndex", 0);
    for (int filled : {0, 1}) {
        PlayerPrefs::SetInt("GalleryCharacter_0_Filled", filled);
        StartScene("GalleryCharacters");
        // Longer than the 2 s a zoom lasts, so an end flag that is still false means the zoom
        // never started.
        Seconds(2.5f);
        // (The painting frames the cameras itself; whether the zoom ran shows in its end.)
        EXPECT_EQ(zoom()->isOneTime, filled == 0) << "filled " << filled;
    }
}

// ---------------------------------------------------------------- eraser pictures

class EraserTest : public OutlineTracingTest {
protected:
    // The picture file has to be written before the scene starts, because the scene loads
    // whichever picture the stored id names.
    void PlayEraser(bool withStrays = true) {
        Write("Categories/0/5.pic", EraserPicture(withStrays));
        Play(5);
    }
    GameObject* stray(int i) const { return DrawOutline::StrayLine(segment(i)); }
    // The line mesh sits on the stray line's first child, while the animator that draws and erases
    // it is on the stray object itself.
    LineMesh* strayLine(int i) const { return stray(i)->GetChild(0)->GetComponent<LineMesh>(); }
    Animator* strayAnim(int i) const { return stray(i)->GetComponent<Animator>(); }
    GameObject* eraser() const { return picture()->Ereaser.get(); }
    // Traces segment i and keeps the finger down `after` seconds past its end.
    void TraceHolding(float after) {
        // The stray line is drawn only while the finger stays down past the segment's end, so the
        // length of that hold decides how much of it exists. The lift then completes the segment.
        const int at = outline()->index;
        ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; }));
        Hold(after);
        Lift(1.5f);
        ASSERT_EQ(outline()->index, at + 1);
    }
};

// The switch changes three things together: how fast the stray line is drawn, how long the pen
// takes to its end and how fast the follower traces.
TEST_F(EraserTest, PenSpeedSwitchSetsTheStrayLineSpeeds) {
    struct Case {
        int stored;
        float animSpeed, seconds, follow;
    };
    for (Case c : {Case{1, 1.4f, 0.6f, 0.85f}, Case{0, 1.1f, 0.9f, 2.0f}}) {
        PlayerPrefs::SetInt("isPenSpeedAllow", c.stored);
        InitializeFirebase_CB::ForgetMirrors();  // a new run reads the stored mirror
        PlayerPrefs::DeleteKey("Level_6_Drawing_Complete");
        PlayEraser();
        EXPECT_FLOAT_EQ(follower()->followSpeed, c.follow) << "stored " << c.stored;
        TraceSegment();
        ASSERT_FALSE(strayAnim(1)->enabled()) << "the stray line waits for the end";
        ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; }));
        Hold(1.f / 64);
        EXPECT_TRUE(strayAnim(1)->enabled());
        EXPECT_FLOAT_EQ(strayAnim(1)->speed, c.animSpeed) << "stored " << c.stored;
        // While the stray line is drawn the pen is moved to that line's end, so the follower must
        // not drive it. The lift turns the follower back on.
        EXPECT_FALSE(follower()->enabled());
        const Vec3 penEnd{1.4f, 1.3f, 0};
        // Stops short of the pen's arrival, and the next hold just passes it. For 0.6 s, about 38
        // frames, the checks fall at frames 33 and 41; for 0.9 s, about 58 frames, at 52 and 60.
        Hold(c.seconds - 0.1f);
        EXPECT_FALSE(Near(pen()->position(), penEnd, 0.01f)) << "stored " << c.stored;
        Hold(0.12f);
        EXPECT_TRUE(Near(pen()->position(), penEnd, 0.01f)) << "stored " << c.stored;
        EXPECT_GT(strayLine(1)->clipTo, 0);
        Lift(2.f / 64);
        EXPECT_EQ(strayAnim(1)->speed, 0) << "the stray line stays as far as it got";
        EXPECT_TRUE(follower()->enabled());
    }
}

TEST_F(EraserTest, TheEraseSequenceErasesEachStrayLineThenEnds) {
    PlayEraser();
    TraceSegment();      // no stray line
    TraceHolding(0.4f);  // stray line drawn part way
    TraceHolding(0.4f);
    ASSERT_EQ(outline()->index, 3);
    const float drawn = strayLine(1)->clipTo;
    // The lower bound leaves room for the later check that 0.2 has been erased, and the upper one
    // proves the line is only partly drawn. A full line couldn't show that erasing starts from the
    // drawn length.
    ASSERT_GT(drawn, 0.2f);
    ASSERT_LT(drawn, 1.f);
    EXPECT_NEAR(outline()->lastNormalizedTime, drawn, 0.02f);

    outline()->EraseAnimation();
    EXPECT_EQ(outline()->index1, 1) << "segment 0 has nothing to erase";
    EXPECT_NEAR(strayLine(1)->clipTo, drawn, 0.02f) << "erasing starts from as far as it was drawn";
    Seconds(0.25f);
    EXPECT_LT(strayLine(1)->clipTo, drawn - 0.2f);
    int frames = 0;
    while (stray(1)->activeSelf() && frames < 64) Frames(1), ++frames;
    // The 16 frames already run plus 48 make 64, one second in all, with one frame of tolerance.
    EXPECT_NEAR(frames, 48, 1) << "the line goes a second after the erasing started";
    EXPECT_FALSE(stray(1)->GetChild(1)->activeSelf());
    // Put on the erased line's target, and already one frame on its way to the next one.
    EXPECT_TRUE(Near(eraser()->position(), {1.4f, 1.3f, -2}, 0.15f));
    EXPECT_EQ(outline()->index1, 2);
    EXPECT_TRUE(stray(2)->activeSelf());
    // The eraser keeps its own depth of -2 and takes only x and y from the target.
    Seconds(0.6f);
    EXPECT_TRUE(Near(eraser()->position(), {-0.4f, 1.3f, -2}, 0.02f)) << "the eraser glides to the next line";
    Seconds(1);
    EXPECT_FALSE(stray(2)->activeSelf());
    // The index has passed the last segment, which marks the end of the sequence.
    EXPECT_EQ(outline()->index1, 3);
}

TEST_F(EraserTest, WithoutStrayLinesTheEraseSequenceEndsAtOnce) {
    PlayEraser(false);
    TraceSegment();
    TraceSegment();
    TraceSegment();
    EXPECT_EQ(segment(1)->gameObject()->childCount(), 1);
    outline()->EraseAnimation();
    EXPECT_EQ(outline()->index1, 3) << "every segment skipped at once, straight to the completion screen";
    // This is the position written in the picture file, so no target was ever applied.
    EXPECT_EQ(picture()->Ereaser->position(), Vec3(3, -4, 0)) << "the eraser never moved";
}

// ---------------------------------------------------------------- small pieces

// A point inside the view's inset stays; one beyond any edge comes back inside; no view, no change.
TEST(OutlineDrift, KeepInViewHoldsThePointInsideTheView) {
    World w;
    auto* cam = w.CreateObject("Camera")->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 10 units high, centred on the origin
    const Rect r = cam->ViewRect();
    // A share of the view's shorter side, used for both axes, so the margin is equally wide on all
    // four edges.
    const float inset = DrawOutline::kViewInset * std::min(r.w, r.h);
    // The view's width follows the screen's shape, so the second case takes the smaller of 5 and
    // the right-hand limit. The third case also shows that z passes through unchanged.
    struct Case {
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {{0.5f, -1, 0}, {0.5f, -1, 0}},
        {{5, 10, 0}, {std::min(5.f, r.x + r.w - inset), r.y + r.h - inset, 0}},
        {{-100, -100, 2}, {r.x + inset, r.y + inset, 2}},
        {{0, 50, 0}, {0, r.y + r.h - inset, 0}},
    };
    for (const Case& c : cases) EXPECT_LE(Distance(DrawOutline::KeepInView(c.in, cam), c.out), 1e-4f) << c.in.x;
    EXPECT_EQ(DrawOutline::KeepInView({5, 10, 0}, nullptr), Vec3(5, 10, 0));
}

// The result is 5 x (P + u), with P the last point and u the unit step into it. (1, 0) reached
// from (0, 0) gives 5 x (2, 0) = (10, 0); (0, 1) reached from (0, 2) cancels to zero; a repeated
// last point has no direction, so u is zero and (1, 1) gives (5, 5).
TEST(OutlinePathEnd, EndingPointScalesTheWholeSum) {
    struct Case {
        std::vector<Vec3> points;
        Vec3 expected;
    };
    for (const Case& c : {Case{{{0, 0, 0}, {1, 0, 0}}, {10, 0, 0}}, Case{{{0, 0, 0}, {0, 2, 0}, {0, 1, 0}}, {0, 0, 0}},
                          Case{{{3, 4, 0}, {1, 1, 0}, {1, 1, 0}}, {5, 5, 0}}}) {
        World w;
        w.MakeCurrent();
        GameObject* g = w.CreateObject("Segment");
        auto* path = g->AddComponent<OutlinePath>();
        path->sComputer = g->AddComponent<Spline>(c.points, false);
        EXPECT_EQ(path->endingPoint(), c.expected);
    }
}

TEST(AnimatorStates, TriggersPlayFromAndNormalisedTime) {
    World w;
    w.MakeCurrent();
    auto* a = w.CreateObject("Line")->AddComponent<Animator>();
    // Outside the 0 to 1 range of both states, so a callback that never ran would show.
    float shown = -1;
    a->AddState("Draw", 1, false, [&](float t) { shown = t; });
    a->AddState("Erase", 2, false, [&](float t) { shown = 1 - t; });
    a->AddTransition("Draw", "Erase", "Go");
    w.Step(0.25f);
    EXPECT_EQ(shown, 0.25f);
    a->speed = 2;
    // Half a second at speed 2 adds a full second to the 0.25 already played, so the time reads
    // 1.25 while the pose is held at 1.
    w.Step(0.5f);
    EXPECT_EQ(shown, 1) << "holds its last pose";
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f) << "time counts on past the end";
    a->SetTrigger("Go");
    // The speed of 2 carries over to the new state: one second of the two-second Erase is half, so
    // 1 - 0.5 is shown.
    w.Step(0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Erase"));
    EXPECT_FLOAT_EQ(shown, 0.5f);
    // The new pose is applied at once, without a world step.
    a->Play("Erase", 0, 0.75f);
    EXPECT_FLOAT_EQ(shown, 0.25f);
    // An unknown state name leaves the current state playing.
    a->Play("Missing");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Erase"));
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Draw")) << "enabling starts from the default state";
}

}  // namespace
