/*
 * Exercises colour choice and painting, from the random slots of the palette buttons up to a whole
 * picture coloured by pointer input. SlotPool draws from a bare UIManager; Palette adds taps to
 * the paint flow fixture, and ShippedPicture builds on it with the shipped content and with
 * holding, lifting and rubbing. The flow tests read the phase, buttons and coverage through
 * PaintPhaseQuery and answer by writing world->input.pointer. That pointer is shared state that
 * keeps its flags between frames, so each helper must step after a change and clear the one-frame
 * flags itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/ParticleBurst.h"
#include "game/paint/PaintPhaseQuery.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing;
using namespace cb::testing::paintflow;

namespace {

// The slot pool alone, on a screen with no scene around it.
struct SlotPool : ::testing::Test {
    World world;
    UIManager* ui = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        Random::Seed(7);
        ui = world.CreateObject("UIManager")->AddComponent<UIManager>();
    }
    // Stands for one opening of the palette: one draw per button, in button order. The pool lives
    // in ui and is not reset here, so slots left over carry into the next call.
    std::vector<int> Opening(int buttons) {
        std::vector<int> slots;
        for (int i = 0; i < buttons; ++i) slots.push_back(ui->GetUniqueRandomInteger());
        return slots;
    }
};

TEST_F(SlotPool, AsManyButtonsAsSlotsHandsOutEachSlotOnceInRandomOrder) {
    std::map<std::pair<int, int>, int> seen;  // (button, slot) -> openings
    const int openings = 3000;
    for (int k = 0; k < openings; ++k) {
        std::vector<int> s = Opening(3);
        EXPECT_EQ(std::set<int>(s.begin(), s.end()), (std::set<int>{0, 1, 2}));
        // An empty pool means the next opening starts from a full refill, so the openings counted
        // below don't influence each other.
        EXPECT_TRUE(ui->availableNumbers.empty());
        for (int b = 0; b < 3; ++b) ++seen[{b, s[size_t(b)]}];
    }
    // Each button should meet each slot about 3000 / 3 = 1000 times; 120 is more than four
    // standard deviations (about 26) of an even draw. A pair that never came up has no entry, but
    // then that button's other two slots would share 3000 openings and one of them would go past
    // 1120.
    for (auto& [key, n] : seen) EXPECT_NEAR(n, openings / 3, 120) << "button " << key.first << " slot " << key.second;
}

TEST_F(SlotPool, FewerButtonsHandTheLeftoverSlotOutFirst) {
    for (int k = 0; k < 50; ++k) {
        std::vector<int> a = Opening(2);
        ASSERT_EQ(ui->availableNumbers.size(), 1u);
        int left = ui->availableNumbers[0];
        EXPECT_EQ(std::count(a.begin(), a.end(), left), 0);
        // The first draw takes the leftover and empties the pool; the second refills it with three
        // and leaves two.
        std::vector<int> b = Opening(2);
        EXPECT_EQ(b[0], left) << "the leftover goes to the first button of the next opening";
        // With those two still in the pool, the next pass would draw both and find no leftover to
        // follow.
        ui->availableNumbers.clear();
    }
}

TEST_F(SlotPool, MoreButtonsRefillThePoolPartWay) {
    // Three draws empty the pool; the fourth refills it with three and takes one, which leaves
    // two.
    std::vector<int> s = Opening(4);
    EXPECT_EQ(std::set<int>(s.begin(), s.begin() + 3), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(ui->availableNumbers.size(), 2u) << "refilled for the fourth button";
    ui->maxUniqueValues = 0;
    // The pool has to be empty for the next call to attempt a refill, which with a maximum of 0
    // brings nothing.
    ui->availableNumbers.clear();
    EXPECT_EQ(ui->GetUniqueRandomInteger(), 0) << "no slots at all still answers";
}

class Palette : public PaintFlowFixture {
protected:
    // A tap takes two frames: one with the press, one with the release. The final clearing of up
    // has no step of its own, so the next frame the test runs doesn't see a second release.
    void Tap(const UiTarget& t) {
        auto& p = world->input.pointer;
        p = {};
        p.down = p.held = true;
        p.touchCount = 1;
        p.position = t.screenCenter;
        Step();
        p.down = false;
        p.held = false;
        p.up = true;
        p.touchCount = 0;
        Step();
        p.up = false;
    }
    // Colours as rounded red and green bytes, so float noise doesn't split one colour in two:
    // #61b2e4 gives (97, 178). Blue is left out, so test colours must differ in red or green.
    // Equal colours fall together in the set, which is why a size of 3 shows three different
    // buttons.
    std::set<std::pair<int, int>> PaletteColours() const {
        std::set<std::pair<int, int>> out;
        for (auto& b : ui()->ColorBtns) {
            Color c = UIManager::ImageOf(b.get())->color;
            out.insert({int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f)});
        }
        return out;
    }
};

TEST_F(Palette, OpeningTimesAndTheQueryThatTheBotReads) {
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}, TestPictureArea{"#5c9e31"}});
    PaintPhaseState s = PaintPhaseQuery::Read();
    EXPECT_EQ(s.phase, PlayPhase::Outline);
    EXPECT_EQ(s.areaCount, 3);
    FinishOutline();
    EXPECT_TRUE(ui()->canUndo) << "locked while the palette opens";
    // The two waits bracket the opening: at 1.4 s the palette is still hidden, at 1.6 s it shows.
    Wait(1.4f);
    EXPECT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::PaletteOpening);
    EXPECT_FALSE(PaletteShowing());
    Wait(0.2f);
    s = PaintPhaseQuery::Read();
    ASSERT_EQ(s.phase, PlayPhase::Palette);
    ASSERT_EQ(s.paletteButtons.size(), 3u);
    ASSERT_GE(s.correctButton, 0);
    EXPECT_EQ(s.paletteButtons[size_t(s.correctButton)].color, kRed);
    EXPECT_EQ(PaletteColours().size(), 3u) << "each of the three candidates once";
    EXPECT_TRUE(ui()->canUndo);
    Wait(1.2f);
    EXPECT_FALSE(ui()->canUndo) << "undo opens 1.2 s after the palette shows";

    // A press through the pointer, as a finger would.
    Tap(s.paletteButtons[size_t(s.correctButton)]);
    EXPECT_FALSE(PaletteShowing());
    EXPECT_EQ(ui()->selectedColor, kRed);
    EXPECT_EQ(painter()->index, 0);
    EXPECT_FALSE(HintShown(0)) << "the pick hides the hint";
    Wait(1);
    EXPECT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::Painting);
    std::vector<Vec3> sweep = PaintPhaseQuery::AreaSweep(0.25f);
    EXPECT_EQ(sweep.size(), 16u) << "a 4 x 4 grid over the unit square";

    Cover();
    Step(2);
    s = PaintPhaseQuery::Read();
    EXPECT_TRUE(s.doneShowing);
    EXPECT_FLOAT_EQ(s.coverage, 1.0f);
    EXPECT_FLOAT_EQ(s.threshold, 0.7f);

    // Done: 0.5 s later the next area is current with new colours, 1 s after that the palette.
    Tap(s.doneButton);
    EXPECT_FALSE(ui()->canPress);
    EXPECT_FALSE(ui()->CompleteBtn->interactable);
    // The move to the next area is bracketed in the same way: not yet after 0.45 s, done after 0.1
    // s more. The last wait of 1.0 s then passes the palette's own delay.
    Wait(0.45f);
    EXPECT_EQ(painter()->index, 0);
    Wait(0.1f);
    EXPECT_EQ(painter()->index, 1);
    EXPECT_TRUE(HintShown(1)) << "the next area's hint breathes";
    s = PaintPhaseQuery::Read();
    EXPECT_EQ(s.paletteArea, 1);
    ASSERT_GE(s.correctButton, 0);
    EXPECT_EQ(s.paletteButtons[size_t(s.correctButton)].color, kBlue);
    EXPECT_FALSE(PaletteShowing());
    Wait(1.0f);
    EXPECT_TRUE(PaletteShowing());
    EXPECT_FALSE(DoneShowing());
    EXPECT_TRUE(ui()->canPress);
}

TEST_F(Palette, TwoQuickDonePressesCompleteTheAreaOnce) {
    // Three areas, so that a doubled advance would have an area 2 to land on and be seen.
    Play({TestPictureArea{}, TestPictureArea{}, TestPictureArea{}});
    FinishOutlineAndWaitForUndo();
    Pick(kRed);
    Wait(1);
    Cover();
    Step(2);
    ui()->CompletePaint();
    ui()->CompletePaint();
    // Covers the 0.5 s before the advance and the 1 s before the palette, so a late second advance
    // would have happened by now.
    Wait(1.6f);
    EXPECT_EQ(painter()->index, 1) << "one area on, not two";
    EXPECT_TRUE(ui()->oneTime);
}

TEST_F(Palette, LaterPicksResetThePenInsteadOfSwitchingPhases) {
    // The second area is a triangle below and to the left of the first, with its middle point at
    // (-0.3, -0.6). No point of the first area is near it, so the pen's arrival there can't be
    // mistaken for staying put.
    Play({TestPictureArea{},
          TestPictureArea{"#61b2e4", 0.7f, false, "vertices 3\n-1 -1  0 -1  0 0\ntriangles 1\n0 1 2\n", "-0.3 -0.6"}});
    FinishOutlineAndWaitForUndo();
    Pick(kRed);
    Wait(1);
    Cover();
    Step(2);
    ui()->CompletePaint();
    Wait(1.6f);
    CalculatorHit* stroke = pen()->SmoothPaint.get();
    // Lays a stroke by hand, from OldHit to the given point, so that points are pending at the
    // moment of the pick.
    stroke->OldHit = {0.2f, 0.2f, 0};
    stroke->LayPoints({0.8f, 0.2f, 0});  // points still live in red
    ASSERT_GT(stroke->dynamicLength, 0);
    Pick(kBlue);
    for (int i = 0; i < stroke->dynamicLength; ++i)
        EXPECT_FLOAT_EQ(stroke->Points[size_t(i)].timer, 1) << "pending points stop at the pick";
    EXPECT_TRUE(SwitchOn(1));
    EXPECT_FALSE(SwitchOn(0));
    Wait(1);
    Vec3 p = pen()->gameObject()->position();
    EXPECT_NEAR(p.x, -0.3f, 1e-4f);
    EXPECT_NEAR(p.y, -0.6f, 1e-4f) << "moved to the new area's middle point";
    EXPECT_EQ(pen()->PaintSphere->color, kBlue);
}

TEST_F(Palette, TheLastDonePressLeavesTheRestToTheCompletion) {
    Play({TestPictureArea{}});
    FinishOutlineAndWaitForUndo();
    Pick(kRed);
    Wait(1);
    Cover();
    Step(2);
    ui()->CompletePaint();
    EXPECT_TRUE(ui()->lastAreaDone());
    EXPECT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::Completed);
    // Twice the 1.5 s that an ordinary advance and palette opening take together, so neither can
    // still be on its way.
    Wait(3);
    EXPECT_EQ(painter()->index, 0) << "the last area is not advanced past";
    EXPECT_FALSE(PaletteShowing());
}

}  // namespace

namespace {

// What the bot does: hold a finger on the play screen and steer the pen through the area's
// sweep points until the done button shows, then press it.
TEST_F(Palette, RubbingThroughThePointerCoversTheAreaUntilDoneShows) {
    Play({TestPictureArea{}, TestPictureArea{"#61b2e4"}});
    FinishOutlineAndWaitForUndo();
    Tap(PaintPhaseQuery::Read().paletteButtons[size_t(PaintPhaseQuery::Read().correctButton)]);
    Wait(1);
    ASSERT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::Painting);

    Camera* cam = lm()->mainCamera.get();
    auto& p = world->input.pointer;
    // The start is arbitrary: below, the finger is only ever moved by offsets, and the pen is
    // steered by that movement.
    Vec2 finger{270, 480};
    p = {};
    p.down = p.held = true;
    p.touchCount = 1;
    p.position = finger;
    Step();
    p.down = false;
    std::vector<Vec3> sweep = PaintPhaseQuery::AreaSweep(0.08f);
    ASSERT_FALSE(sweep.empty());
    size_t next = 0;
    int frames = 0;
    float worst = 0;
    while (!PaintPhaseQuery::Read().doneShowing && frames < 3000) {
        Vec3 penAt = PaintPhaseQuery::PenPosition();
        // Within 0.05 of a sweep point counts as reached. The index wraps, so the rub starts over
        // if one round doesn't bring up the done button.
        if (Distance(penAt, sweep[next]) < 0.05f) next = (next + 1) % sweep.size();
        Vec3 d = sweep[next] - penAt;
        float len = d.Length(), step = 0.04f;
        // At most 0.04 units a frame, keeping the direction: an offset of length 0.2 is scaled by
        // 0.04 / 0.2 to a fifth.
        if (len > step) d = d * (step / len);
        // Turns the world offset into pixels. Projecting both the origin and the offset and
        // subtracting cancels the camera's position, leaving only the movement.
        Vec3 s0 = cam->WorldToScreenPoint({0, 0, 0}), s1 = cam->WorldToScreenPoint(d);
        finger = finger + Vec2{s1.x - s0.x, s1.y - s0.y};
        p.position = finger;
        Step();
        ++frames;
        Vec3 at = PaintPhaseQuery::PenPosition();
        // The farthest the pen has been outside the unit square on any side. Inside, all four
        // terms are zero or less and worst stays as it was; at x = 1.02 it becomes 0.02.
        worst = std::max({worst, -at.x, at.x - 1, -at.y, at.y - 1});
    }
    // The finger that rubbed is lifted in a frame of its own, so the tap on done comes as a new
    // press.
    p.held = false;
    p.up = true;
    p.touchCount = 0;
    Step();
    p.up = false;
    EXPECT_TRUE(PaintPhaseQuery::Read().doneShowing) << "after " << frames << " frames";
    EXPECT_LE(worst, 1e-4f) << "the pen never left the area";
    EXPECT_LT(frames, 1500) << "about " << frames / 60 << " s of rubbing for a unit square";
    Tap(PaintPhaseQuery::Read().doneButton);
    EXPECT_FLOAT_EQ(Share(0, kRed), 1.0f) << "done fills the area";
    Wait(1.6f);
    EXPECT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::Palette);
}

}  // namespace

namespace {

// The shipped first picture, coloured through the pointer as the bot does it: the right colour
// from the palette, a rub over the area until done shows, done, and again for the next area.
class ShippedPicture : public Palette {
protected:
    void SetUp() override {
        Palette::SetUp();
        // After the base SetUp, so that this root is the one in force when a test calls Run.
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
    }
    // Presses and leaves the finger down: held stays set through later steps until Lift, while
    // down lasts one frame.
    void Hold(Vec2 at) {
        auto& p = world->input.pointer;
        p = {};
        p.down = p.held = true;
        p.touchCount = 1;
        p.position = at;
        Step();
        p.down = false;
    }
    void Lift() {
        auto& p = world->input.pointer;
        p.held = false;
        p.up = true;
        p.touchCount = 0;
        Step();
        p.up = false;
    }
    // Rubs until the done button shows; the frames it took, or -1.
    int RubUntilDone(int limit) {
        Vec2 finger{270, 480};
        Hold(finger);
        RubSteering steering;
        if (steering.empty()) return -1;
        for (int f = 0; f < limit; ++f) {
            // Looked at before moving, so 0 means the button was already showing after the press.
            // The finger is lifted before returning, ready for the caller's tap on the button.
            if (PaintPhaseQuery::Read().doneShowing) {
                Lift();
                return f;
            }
            finger = steering.Next(finger);
            world->input.pointer.position = finger;
            Step();
        }
        Lift();
        return -1;
    }
};

TEST_F(ShippedPicture, EveryAreaOfTheFirstPictureIsColouredThroughThePointer) {
    Run("Gameplay", 5);
    // Added once Run has loaded the scene, in the tests that press through the pointer.
    world->AddSystem(&events);
    ASSERT_NE(lm()->currentCharacter.get(), nullptr);
    FinishOutline();
    const int areas = PaintPhaseQuery::Read().areaCount;
    ASSERT_GE(areas, 1);
    for (int a = 0; a < areas; ++a) {
        SCOPED_TRACE("area " + std::to_string(a));
        // Waits by phase rather than by time, as the first palette follows the outline and later
        // ones follow a done press. The limit ends the wait if the phase never comes, and the
        // assertion below reports it.
        for (int i = 0; i < 400 && PaintPhaseQuery::Read().phase != PlayPhase::Palette; ++i) Step();
        PaintPhaseState s = PaintPhaseQuery::Read();
        ASSERT_EQ(s.phase, PlayPhase::Palette);
        ASSERT_GE(s.correctButton, 0);
        Tap(s.paletteButtons[size_t(s.correctButton)]);
        for (int i = 0; i < 200 && PaintPhaseQuery::Read().phase != PlayPhase::Painting; ++i) Step();
        Wait(1);  // the pen glides to the area
        int frames = RubUntilDone(20000);
        ASSERT_GE(frames, 0) << "the done button never showed; coverage " << PaintPhaseQuery::Read().coverage;
        Tap(PaintPhaseQuery::Read().doneButton);
        EXPECT_FLOAT_EQ(Share(a, painter()->correctColors[size_t(a)]), 1.0f);
    }
    EXPECT_EQ(PaintPhaseQuery::Read().phase, PlayPhase::Completed);
    // Run before the accuracy is read; every area was given its correct colour, so the result must
    // be full marks.
    painter()->checkColors();
    EXPECT_EQ(painter()->GetAccuracy(), 100);
}

}  // namespace

namespace {

// The pen's drawing and painting loops are the play scene's own effect sources: the sound-effects
// switch reaches them through the level manager.
TEST_F(ShippedPicture, ThePensSoundLoopsAreThePlaySceneEffectSources) {
    Run("Gameplay", 5);
    std::vector<std::string> names;
    for (auto& s : lm()->otherSource)
        if (s) names.push_back(s->gameObject()->Path());
    EXPECT_EQ(names, (std::vector<std::string>{"Pen/LineSfx", "Pen/ColorSfx"}));
}

// Sound effects switched off in an earlier run: the next play scene's pen loops start silent.
TEST_F(ShippedPicture, ThePensSoundLoopsStartAsTheSwitchStands) {
    for (int sfx : {0, 1}) {
        SCOPED_TRACE("SFXValue " + std::to_string(sfx));
        // Written before Run, because the loops take their state from the switch as the scene
        // starts.
        PlayerPrefs::SetInt("SFXValue", sfx);
        Run("Gameplay", 5);
        ASSERT_EQ(lm()->otherSource.size(), 2u);
        for (auto& s : lm()->otherSource) EXPECT_EQ(s && s->enabled(), sfx == 1) << s->gameObject()->Path();
    }
}

}  // namespace

namespace {

// The press is seen at once: the pen body comes down onto the paper over the first second (it
// stands well clear of its nib when lifted) and specks of ink fly from the nib while it is down.
TEST_F(ShippedPicture, APressLowersThePenVisiblyAndInkFliesFromTheNib) {
    Run("Gameplay", 5);
    world->AddSystem(&events);
    Wait(3);  // the opening zoom, and the pen at the first segment
    PenAnimation* anim = pen()->Animations.get();
    ASSERT_NE(anim, nullptr);
    GameObject* body = anim->Translation.get();
    // Screen pixels per unit of the pen's local space: at 100 pixels per world unit and a scale of
    // 0.5, a local offset of 1 shows as 50 pixels.
    const float ppu = lm()->penCamera->PixelsPerUnit() * anim->gameObject()->lossyScale().x;
    EXPECT_GE((anim->LocalOffset).Length() * ppu, 12.0f) << "a lift a player sees, in pixels";
    EXPECT_EQ(body->localPosition, anim->LocalOffset) << "lifted before the press";
    GameObject* ink = anim->BlackParticle.get();
    ASSERT_NE(ink, nullptr);
    EXPECT_FALSE(ink->activeSelf());
    EXPECT_EQ(ink->localPosition, Vec3(0, 0, 0)) << "at the nib";

    Hold({270, 480});
    Wait(0.5f);
    // Together with the next check this places the body strictly between lifted and down, so a
    // jump straight to the paper fails too.
    EXPECT_LT((body->localPosition).Length(), 0.8f * (anim->LocalOffset).Length())
        << "half a second in, on its way down";
    EXPECT_GT((body->localPosition).Length(), 0.0f);
    ASSERT_TRUE(ink->activeSelf());
    EXPECT_FALSE(ink->GetComponent<ParticleBurst>()->particles().empty());
    Wait(1);  // still held: a later burst follows the first
    EXPECT_FALSE(ink->GetComponent<ParticleBurst>()->particles().empty());
    Lift();
    // Longer than the one second the movement takes, so the body is back at exactly its lifted
    // offset.
    Wait(1.2f);
    EXPECT_EQ(body->localPosition, anim->LocalOffset);
    EXPECT_FALSE(ink->activeSelf());

    // Held from the tracing into the colouring: no ink specks over the paint.
    Hold({270, 480});
    Wait(1.2f);
    // The specks must be flying before the outline ends, or finding them off afterwards would
    // prove nothing. The finger is not lifted in between.
    ASSERT_TRUE(ink->activeSelf());
    FinishOutline();
    Wait(3);
    EXPECT_TRUE(anim->pauseUpdate);
    EXPECT_FALSE(ink->activeSelf());
}

}  // namespace
