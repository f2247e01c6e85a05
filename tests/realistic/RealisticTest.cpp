// The realistic mode: the nib's stamping rules, the finish and its timeline, the tool's entry and
// drag, the 2D point query the occupied test asks, and the blots' ragged, spreading shape.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/realistic/DragObjectAnywhere.h"
#include "game/realistic/PenDrawingWithCollider.h"
#include "game/realistic/Watercolor.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

// Builds a small world by hand, moves the tool, steps frames and counts the dots stamped under
// Masks. A stamping test calls Build, presses with Frame(true), then moves with NibTo, and the nib
// measures its travel from its last stamp or the press. Times are frame counts at kDt, 60 to the
// second, so changing kDt shifts the timeline checks. Ended is static and outlives a world, so the
// fixture resets it around each test. The tests after the fixture's query a collider or the
// watercolour functions directly.
constexpr float kDt = 1.0f / 60;

// A dot as the templates make it, as far as the stamping sees: the name and a circle collider.
std::shared_ptr<Prefab> DotTemplate(float radius) {
    auto p = std::make_shared<Prefab>();
    p->build = [radius](World& w, GameObject* parent) {
        GameObject* g = w.CreateObject("dummyTexture(Clone)", parent);
        g->AddComponent<CircleCollider2D>()->radius = radius;
        return g;
    };
    return p;
}

// The world owns these objects. Apart from endScreen, the pointers are null until Build is called,
// so Build comes before NibTo, Dots or any use of the nib.
struct RealisticFixture : ::testing::Test {
    World world;
    GameObject* masks = nullptr;
    GameObject* colored = nullptr;
    GameObject* toolParent = nullptr;
    GameObject* tool = nullptr;
    GameObject* spray = nullptr;
    GameObject* endScreen = nullptr;
    PenDrawingWithCollider* nib = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        Screen::Set(540, 960, 160);
        PenDrawingWithCollider::Ended = false;
        GameObject* cam = world.CreateObject("Main Camera");
        cam->localPosition = {0, 0, -1};
        cam->AddComponent<Camera>()->orthographicSize = 5;
        // The gameplay screen, as far as the end screen goes.
        auto* ui = world.CreateObject("UIManager")->AddComponent<UIManager>();
        endScreen = world.CreateObject("CompleteScreen");
        endScreen->SetActive(false);
        ui->CompleteScreen = endScreen;
    }
    void TearDown() override { PenDrawingWithCollider::Ended = false; }

    void Build(float dotRadius, int count, bool particles = false) {
        World::BuildScope scope(world);
        masks = world.CreateObject("Masks");
        colored = world.CreateObject("ColoredPicture");
        colored->AddComponent<SpriteRenderer>()->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        toolParent = world.CreateObject("ToolParent");
        // With Tool under ToolParent and Nib under Tool, moving the tool carries the nib along,
        // and destroying ToolParent takes the nib with it.
        tool = world.CreateObject("Tool", toolParent);
        GameObject* n = world.CreateObject("Nib", tool);
        nib = n->AddComponent<PenDrawingWithCollider>();
        spray = world.CreateObject("Spray", n);
        spray->SetActive(false);
        nib->coloredSprite = colored;
        nib->MaskParent = masks;
        nib->drawingTemplate = DotTemplate(dotRadius);
        nib->myParent = toolParent;
        nib->SprayParticle = spray;
        nib->nipPosition = n;
        nib->count = count;
        if (particles) {
            GameObject* p = world.CreateObject("Particals");
            p->SetActive(false);
            nib->particals = p;
        }
    }

    void Frame(bool down = false, bool up = false) {
        // down and up last a single frame, as each call overwrites them, while held persists from
        // a press to a release. Frame(true) followed by plain Frame() calls is therefore a finger
        // kept down.
        PointerState& p = world.input.pointer;
        p.down = down;
        p.up = up;
        if (down) p.held = true;
        if (up) p.held = false;
        world.Step(kDt);
    }
    void NibTo(float x, float y = 0) {
        tool->SetPosition({x, y, 0});
        Frame();
    }
    int Dots() const { return masks->childCount(); }
};

TEST_F(RealisticFixture, StampsOnePerMinDistanceOfTravelAndNoneWhileStill) {
    Build(0.02f, 100);
    Frame(true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Dots(), 0) << "holding still";
    EXPECT_TRUE(spray->activeSelf());
    // Travel counts from the last stamp: 0.09 falls short of 0.1, 0.1 stamps, 0.15 is only 0.05
    // further, 0.2 stamps again. The jump of 0.3 to 0.5 gives a single dot, so gaps are not filled
    // in; 0.55 is again too near.
    struct Case {
        float x;
        int dots;
    } cases[] = {{0.09f, 0}, {0.1f, 1}, {0.15f, 1}, {0.2f, 2}, {0.5f, 3}, {0.55f, 3}};
    for (const Case& c : cases) {
        NibTo(c.x);
        EXPECT_EQ(Dots(), c.dots) << "nib at " << c.x;
    }
    EXPECT_EQ(nib->totalMask, 3);
    EXPECT_EQ(masks->GetChild(0)->name, "dummyTexture(Clone)");
    EXPECT_NEAR(masks->GetChild(0)->position().x, 0.1f, 1e-5);
}

TEST_F(RealisticFixture, NoDotOverAnEarlierDotAndTheLastStampStaysTheMeasure) {
    // A radius of 0.3 is wider than the stamping distance of 0.1, so a dot blocks the points next
    // to it; 0.02 in the other tests is too small to.
    Build(0.3f, 100);
    Frame(true);
    NibTo(0.1f);
    ASSERT_EQ(Dots(), 1);
    NibTo(0.25f);  // far enough from the stamp, but over its dot
    EXPECT_EQ(Dots(), 1);
    EXPECT_NEAR(nib->lastDrawingPosition.x, 0.1f, 1e-5) << "an occupied point is not a stamp";
    // The dot at 0.1 reaches to about 0.4 now, but it grows: at 1.5 times its size it would reach
    // 0.55 and cover this point. The moves therefore follow frame by frame, before it has grown
    // far.
    NibTo(0.45f);  // just past the dot
    EXPECT_EQ(Dots(), 2);
    NibTo(0.1f);  // back over covered ground
    EXPECT_EQ(Dots(), 2);
}

TEST_F(RealisticFixture, ReleaseHidesTheSprayAndTheNextStrokeStartsWhereTheNibIs) {
    Build(0.02f, 100);
    Frame(true);
    NibTo(0.2f);
    Frame(false, true);
    EXPECT_FALSE(spray->activeSelf());
    EXPECT_FALSE(nib->isDrawing);
    NibTo(2.0f);  // moved without the finger: nothing
    EXPECT_EQ(Dots(), 1);
    Frame(true);
    EXPECT_NEAR(nib->lastDrawingPosition.x, 2.0f, 1e-5);
    // This is 0.05 from the press but 1.85 from the old stamp at 0.2: measuring from there would
    // add a dot.
    NibTo(2.05f);
    EXPECT_EQ(Dots(), 1) << "the new stroke measures from the press";
}

TEST_F(RealisticFixture, DotsGrowToMaxScaleInSpreadSpeed) {
    Build(0.02f, 100);
    Frame(true);
    NibTo(0.2f);
    GameObject* dot = masks->GetChild(0);
    ASSERT_NE(dot, nullptr);
    for (int i = 0; i < 15; ++i) Frame();  // a quarter of a second
    EXPECT_GT(dot->localScale.x, 1.1f);
    EXPECT_LT(dot->localScale.x, 1.4f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(dot->localScale.x, 1.5f);
}

TEST_F(RealisticFixture, TheCountthStampFinishesAndTheTimelineRunsToTheEndScreen) {
    Build(0.02f, 3, true);
    Frame(true);
    NibTo(0.2f);
    NibTo(0.4f);
    EXPECT_FALSE(PenDrawingWithCollider::Ended);
    NibTo(0.6f);  // the third
    EXPECT_TRUE(PenDrawingWithCollider::Ended);
    EXPECT_EQ(colored->GetComponent<SpriteRenderer>()->maskInteraction, SpriteMaskInteraction::None)
        << "the picture shows in full";
    EXPECT_TRUE(nib->particals->activeSelf());
    Frame();
    EXPECT_EQ(Dots(), 0) << "every dot goes at once";
    // Nothing stamps while the finish runs, pressed or not.
    Frame(false, true);
    Frame(true);
    NibTo(1.5f);
    NibTo(2.5f);
    EXPECT_EQ(Dots(), 0);
    EXPECT_EQ(nib->totalMask, 3);

    // Held as Refs because the nib goes with its parent: nib->particals can't be read at the end,
    // and a Ref to a destroyed object tests false.
    Ref<GameObject> parent(toolParent);
    Ref<GameObject> burst(nib->particals);
    for (int i = 0; i < 50; ++i) Frame();  // 55 frames after the last stamp
    EXPECT_FALSE(endScreen->activeSelf());
    // 55 frames are 0.92 s and 62 are 1.03 s, so the opening lies between.
    for (int i = 0; i < 7; ++i) Frame();  // 1.0 s
    EXPECT_TRUE(endScreen->activeSelf()) << "the realistic end screen";
    EXPECT_FALSE(PenDrawingWithCollider::Ended);
    EXPECT_EQ(nib->totalMask, 0);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_NEAR(burst->position().x, 5000, 1e-3);
    // At 93 frames, 1.55 s, the parent is gone and the nib with it, so the nib's fields are
    // checked before this.
    for (int i = 0; i < 31; ++i) Frame();  // 1.5 s
    EXPECT_TRUE(PenDrawingWithCollider::Ended);
    EXPECT_FALSE(parent) << "myParent goes once the tool has slid away";
}

TEST_F(RealisticFixture, WithoutABurstTheEndScreenStillOpensAndAHeldFingerStampsNoMore) {
    Build(0.02f, 1, false);
    Frame(true);
    NibTo(0.2f);
    ASSERT_TRUE(PenDrawingWithCollider::Ended);
    EXPECT_FALSE(spray->activeSelf());
    // The finger stays down while the tool slides away.
    for (int i = 0; i < 75; ++i) Frame();
    EXPECT_TRUE(endScreen->activeSelf());
    EXPECT_EQ(nib->totalMask, 0) << "nothing stamped along the slide";
}

TEST_F(RealisticFixture, TheToolGlidesInThenKeepsItsOffsetAndTrailsTheFinger) {
    Build(0.02f, 100);
    PenDrawingWithCollider::Ended = true;
    DragObjectAnywhere* drag = nullptr;
    {
        World::BuildScope scope(world);
        GameObject* pos = world.CreateObject("Pos");
        pos->localPosition = {1, -1, 0};
        tool->SetPosition({6, -1, 0});
        drag = tool->AddComponent<DragObjectAnywhere>();
        drag->pos = pos;
    }
    Frame();  // enabled: it clears Ended and starts gliding
    EXPECT_FALSE(PenDrawingWithCollider::Ended);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_GT(tool->position().x, 1.2f);
    EXPECT_LT(tool->position().x, 5.8f);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_NEAR(tool->position().x, 1, 1e-5);

    // Press 1 unit left of the tool: the tool stays where it is until the finger moves.
    Camera* cam = Camera::main();
    auto screenOf = [&](Vec3 w) {
        Vec3 s = cam->WorldToScreenPoint(w);
        return Vec2{s.x, s.y};
    };
    world.input.pointer.position = screenOf({0, -1, 0});
    Frame(true);
    EXPECT_NEAR(tool->position().x, 1, 1e-4);
    EXPECT_NEAR(drag->offset.x, 1, 1e-4);
    // Finger 1 unit to the right: the target is 2; one frame closes 10/60 of the gap.
    world.input.pointer.position = screenOf({1, -1, 0});
    Frame();
    // The step is a share of the remaining gap, here to 1.167; each further frame leaves 5/6 of
    // it, so after 120 frames nothing measurable is left.
    EXPECT_NEAR(tool->position().x, 1 + 10.0f / 60, 1e-3);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(tool->position().x, 2, 1e-3);
    // Released: it stays.
    world.input.pointer.position = screenOf({-2, -1, 0});
    Frame(false, true);
    Frame();
    EXPECT_NEAR(tool->position().x, 2, 1e-3);
}

TEST(Physics2DTest, PointQueriesFindTheCircleHoldingThePoint) {
    World world;
    world.MakeCurrent();
    GameObject* a = world.CreateObject("A");
    a->localPosition = {1, 0, 0};
    a->localScale = {2, 2, 1};
    auto* ca = a->AddComponent<CircleCollider2D>();
    ca->radius = 0.25f;  // 0.5 in the world
    world.Step(kDt);
    // A zero direction makes the ray a point test. The circle spans 0.5 to 1.5 on x, so 1.45 is
    // inside and 1.55 outside.
    EXPECT_EQ(Physics2D::Raycast({1.45f, 0}, {0, 0}, 10).collider, ca);
    EXPECT_FALSE(Physics2D::Raycast({1.55f, 0}, {0, 0}, 10));
    // Distance runs to the near edge, not to the centre: from -2 to 0.5 is 2.5. A ray of length 2
    // ends at 0, short of it.
    RaycastHit2D hit = Physics2D::Raycast({-2, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
    EXPECT_FALSE(Physics2D::Raycast({-2, 0}, {1, 0}, 2)) << "too short";
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr) << "inactive colliders take no part";
}

TEST(WatercolorTest, BlotsAreRaggedAndSpreadAsTheyDry) {
    for (int k = 0; k < watercolor::kBlotVariants; ++k) {
        // Edge radius of the blot along 32 directions, when wet and when dry.
        auto edge = [&](float cutoff, float angle) {
            // Walks outwards from the centre in steps of 0.005 and returns the first radius whose
            // value is under the cutoff. A dry blot reaching the border returns about 1, which the
            // 0.97 limit below rejects.
            float r = 0;
            while (r < 1 && watercolor::BlotAt(k, r * std::cos(angle), r * std::sin(angle)) >= cutoff) r += 0.005f;
            return r;
        };
        float wetMax = 0, dryMin = 1, dryMax = 0;
        for (int i = 0; i < 32; ++i) {
            const float a = 6.2831853f * float(i) / 32;
            wetMax = std::max(wetMax, edge(watercolor::kWetCutoff, a));
            dryMin = std::min(dryMin, edge(watercolor::kDryCutoff, a));
            dryMax = std::max(dryMax, edge(watercolor::kDryCutoff, a));
        }
        SCOPED_TRACE(k);
        // Stricter than comparing direction by direction: the farthest wet edge must fall short of
        // the nearest dry one.
        EXPECT_LT(wetMax, dryMin) << "the wet core lies inside the dried blot";
        EXPECT_GT(dryMax / dryMin, 1.15f) << "a ragged edge, not a disc";
        EXPECT_LT(dryMax, 0.97f) << "the blot stays inside its texture";
    }
}

TEST(WatercolorTest, DeepeningTintsColoursAndLeavesPaperAlone) {
    auto wash = std::make_shared<Texture2D>(2, 1);
    wash->SetPixel(0, 0, PackColor(watercolor::kPaper));
    wash->SetPixel(1, 0, PackColor({0.4f, 0.6f, 0.9f, 1}));
    watercolor::WashSource src{wash, {0, 0}, {2, 1}};
    // The two pixels span x from -1 to 1, so -0.5 is the middle of the paper one and 0.5 of the
    // blue.
    auto paper = watercolor::DeepenedPatch(src, 0, {-0.5f, 0}, 0.4f, 0, false, 16);
    auto blue = watercolor::DeepenedPatch(src, 0, {0.5f, 0}, 0.4f, 0, false, 16);
    ASSERT_TRUE(paper && blue);
    const Color p = UnpackColor(paper->GetPixel(8, 8)), b = UnpackColor(blue->GetPixel(8, 8));
    EXPECT_GT(p.a, 0.5f);
    EXPECT_NEAR(p.r, watercolor::kPaper.r, 0.01f);
    EXPECT_LT(b.r, 0.4f) << "deeper than the wash";
    EXPECT_LT(b.g, 0.6f);
}

}  // namespace
}  // namespace cb
