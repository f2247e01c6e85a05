/*
 * Checks the stroke generator from both ends: how memory and processor speed become its tuning
 * values, and how pen movement becomes painted texels. In the stroke tests LayPoints puts points
 * in a ring, and UpDateNew ages each timer from 0 to 1 through CanPaint and paints through the
 * sphere onto the texture that Painted reads. timerOffset and SwipePad::Pressed are static, so
 * what one test sets there lasts into the next unless it is put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Texture.h"
#include "game/input/SwipePad.h"
#include "game/paint/CalculatorHit.h"
#include "tests/paint/PaintTestDevice.h"

using namespace cb;

namespace {

// The rows fit P as the mean of two scores held to 0..1: memory over 1024 to 16384 MB, and MHz
// times cores over 2000 to 30000. Row six gives 3072 / 15360 = 0.2 and 6000 / 28000 = 0.214. Below
// one half the lengths fit 10 + 40P cut to a whole number (18.28 gives 18); from one half on they
// fit 10 + 90P.
TEST(CalculatorHitTuning, TableAtItsBoundaries) {
    struct Case {
        int memory, mhz, cores;
        int length;
        float spacing, life;
    } cases[] = {
        {1024, 2000, 1, 10, 0.05f, 0.5f},     // nothing counts: P = 0
        {512, 500, 2, 10, 0.05f, 0.5f},       // below both floors still P = 0
        {16384, 30000, 1, 100, 0.02f, 1.0f},  // both scores full: P = 1
        {65536, 4000, 8, 100, 0.02f, 1.0f},   // clamped above
        {8704, 16000, 1, 55, 0.035f, 1.0f},   // exactly P = 0.5 takes the strong rule
        {4096, 2000, 4, 18, 0.0541f, 0.5f},   // memory 0.2, power 0.214: P = 0.207
        {3072, 2400, 8, 24, 0.0575f, 0.5f},   // memory 0.133, power 0.614: P = 0.374
    };
    for (const Case& c : cases) {
        CalculatorHit::Tuning t = CalculatorHit::TuningFor(c.memory, c.mhz, c.cores);
        SCOPED_TRACE(::testing::Message()
                     << c.memory << " MB " << c.mhz << " MHz x" << c.cores << " P " << t.performanceFactor);
        EXPECT_EQ(t.Length, c.length);
        EXPECT_NEAR(t.MinHitDistance, c.spacing, 1e-3f);
        EXPECT_FLOAT_EQ(t.timerOffset, c.life);
    }
    // Just under one half is still a weak device: at most 29 slots, never the strong table's 55.
    CalculatorHit::Tuning under = CalculatorHit::TuningFor(8703, 16000, 1);
    // 8703 MB scores 0.49993, so P is 0.49997 and 10 + 40P = 29.999 is cut to 29.
    EXPECT_LT(under.performanceFactor, 0.5f);
    EXPECT_EQ(under.Length, 29);
    EXPECT_FLOAT_EQ(under.timerOffset, 0.5f);
}

TEST(CalculatorHitTuning, StartTunesFromTheDeviceAndAllocatesTheRing) {
    cb::testing::paintflow::ScopedDevice phone;
    phone.device->memory = 16384;
    phone.device->mhz = 3000;
    phone.device->cores = 10;
    World world;
    world.MakeCurrent();
    auto* hit = world.CreateObject("pen")->AddComponent<CalculatorHit>();
    hit->Length = 7;  // an editor value is overwritten
    world.Step(1.0f / 60);
    EXPECT_EQ(hit->Length, 100);
    EXPECT_EQ(hit->Points.size(), 100u);
    EXPECT_FLOAT_EQ(CalculatorHit::timerOffset, 1.0f);
    EXPECT_EQ(hit->MinMaxRadius, Vec2(0.04f, 0.085f));
    CalculatorHit::timerOffset = 0.5f;
}

// A 4x4 area with a 64x64 texture (16 texels a unit) under a hard brush, and the stroke
// generator on a pen object the test moves by hand.
struct StrokeFixture : ::testing::Test {
    World world;
    GameObject* penObj = nullptr;
    CalculatorHit* hit = nullptr;
    PaintSphere* sphere = nullptr;
    PaintableTexture* tex = nullptr;
    // A quarter of the 0.5 s point life and exact in binary, so timers step through 0.25, 0.5,
    // 0.75 and 1 without rounding.
    float dt = 0.125f;

    void SetUp() override {
        world.MakeCurrent();
        SwipePad::Pressed = false;
        CalculatorHit::timerOffset = 0.5f;
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        mesh->triangles = {0, 1, 2, 2, 1, 3};
        GameObject* area = world.CreateObject("area");
        tex = area->AddComponent<PaintableTexture>();
        tex->SetMesh(mesh);
        tex->SetSize(64, 64);
        area->AddComponent<PaintableMesh>();
        penObj = world.CreateObject("pen");
        sphere = penObj->AddComponent<PaintSphere>();
        sphere->hardness = 1;
        sphere->color = {1, 0, 0, 1};
        hit = penObj->AddComponent<CalculatorHit>();
        world.Step(dt);  // its first frame tunes it to this machine; the tests set their own
        CalculatorHit::timerOffset = 0.5f;
        hit->Length = 10;
        hit->MinHitDistance = 0.5f;
        // Has to follow the change of Length, because the ring made in the first frame has the
        // tuned size.
        hit->AllocatePoints();
        hit->PaintSphere = sphere;
        hit->ScaleAnim = [](float) { return 1.0f; };  // always the largest radius
    }
    void TearDown() override {
        SwipePad::Pressed = false;
        CalculatorHit::timerOffset = 0.5f;
    }
    // Any texel that is no longer pure white counts, whatever its colour; (2, 2) reads texel (32,
    // 32).
    bool Painted(float x, float y) {
        Vec2 t = tex->WorldToTexel({x, y, 0});
        return tex->texture()->GetPixel(int(t.x), int(t.y)) != PackRGBA(255, 255, 255, 255);
    }
    void Frame() { world.Step(dt); }
};

// The count is distance over spacing rounded up, and the points then share the distance evenly:
// 1.2 / 0.5 = 2.4 gives 3 points 0.4 apart.
TEST_F(StrokeFixture, AJumpLaysEvenlySpacedPointsFromTheOldPosition) {
    hit->OldHit = {1, 1, 0};
    hit->LayPoints({2.2f, 1, 0});  // D = 1.2 over spacing 0.5: three points
    ASSERT_EQ(hit->dynamicLength, 3);
    EXPECT_EQ(hit->index, 3);
    EXPECT_EQ(hit->Points[0].Hit, Vec3(1, 1, 0)) << "the first point lies on the old position";
    EXPECT_NEAR(hit->Points[1].Hit.x, 1.4f, 1e-5f);
    EXPECT_NEAR(hit->Points[2].Hit.x, 1.8f, 1e-5f);
    EXPECT_EQ(hit->OldHit, Vec3(2.2f, 1, 0)) << "the new position starts the next segment";

    hit->LayPoints({2.2f, 1, 0});  // held still: nothing new
    EXPECT_EQ(hit->dynamicLength, 3);
    EXPECT_EQ(hit->index, 3);
}

TEST_F(StrokeFixture, TheRingWrapsOntoTheOldestSlot) {
    hit->OldHit = {0, 0, 0};
    hit->LayPoints({3.5f, 0, 0});     // 7 points
    hit->Points[0].timer = 0.75f;     // an old point still painting
    // These lie at y = 0, 0.5, 1 and 1.5, so the last one lands in slot 0, and the count of 7 + 4
    // is held to 10.
    hit->LayPoints({3.5f, 2.0f, 0});  // 4 more: slots 7, 8, 9, then 0 again
    EXPECT_EQ(hit->dynamicLength, 10) << "never more than the ring";
    EXPECT_EQ(hit->index, 1);
    EXPECT_EQ(hit->Points[0].Hit, Vec3(3.5f, 1.5f, 0));
    EXPECT_FLOAT_EQ(hit->Points[0].timer, 0) << "the reused slot restarts";

    // A jump longer than the whole ring keeps its last Length points where a full walk leaves them.
    hit->OldHit = {0, 0, 0};
    hit->index = 4;
    // Point k of the walk belongs in slot (4 + k) % 10 at y = 0.5k. Points 15 to 24 survive: 15
    // falls in slot 9 at 7.5, and 24 in slot 8 at 12.
    hit->LayPoints({0, 12.5f, 0});  // 25 points: the walk would end at slot (4 + 25) % 10
    EXPECT_EQ(hit->index, 9);
    EXPECT_NEAR(hit->Points[8].Hit.y, 12.0f, 1e-4f) << "the last point laid is the one before the target";
    EXPECT_NEAR(hit->Points[9].Hit.y, 7.5f, 1e-4f) << "the oldest kept point is ten points back";
}

TEST_F(StrokeFixture, ReleasingMovesTheOldHitSoTheNextPressDrawsNoLine) {
    penObj->SetPosition({0.5f, 0.5f, 0});
    hit->ResetHitPoint();
    SwipePad::Pressed = false;
    penObj->SetPosition({3.5f, 3.5f, 0});
    // While released, KeepPainting carries OldHit along with the pen; otherwise the next press
    // would draw from (0.5, 0.5) straight through (2, 2).
    hit->KeepPainting();
    EXPECT_EQ(hit->OldHit, Vec3(3.5f, 3.5f, 0));
    EXPECT_EQ(hit->dynamicLength, 0);
    SwipePad::Pressed = true;
    hit->KeepPainting();
    EXPECT_EQ(hit->dynamicLength, 0) << "the first pressed frame starts where the pen is";
    Frame();
    EXPECT_FALSE(Painted(2, 2)) << "nothing between the two places";
}

TEST_F(StrokeFixture, EachRoutinePaintsPointZeroAtOnceAndTheRestNextFrame) {
    hit->OldHit = {0.5f, 0.5f, 0};
    hit->LayPoints({3.5f, 0.5f, 0});  // 6 points along y = 0.5
    ASSERT_EQ(hit->dynamicLength, 6);
    // The routine runs up to its first pause inside this call, so point 0 is painted before a
    // frame is stepped. Point 5 lies at x = 0.5 + 5 * 0.5 = 3.
    hit->StartCoroutine(hit->UpDateNew());
    EXPECT_TRUE(Painted(0.5f, 0.5f));
    EXPECT_FALSE(Painted(3.0f, 0.5f)) << "the routine paused after point 0";
    EXPECT_FLOAT_EQ(hit->Points[0].timer, dt / 0.5f);
    EXPECT_FLOAT_EQ(hit->Points[5].timer, 0);
    Frame();
    EXPECT_TRUE(Painted(3.0f, 0.5f));
    EXPECT_FLOAT_EQ(hit->Points[5].timer, dt / 0.5f);
}

TEST_F(StrokeFixture, PointsPaintForTheirLifetimeThenStop) {
    hit->OldHit = {1, 1, 0};
    hit->LayPoints({1.2f, 1, 0});  // one point
    int paints = 0;
    // Eight frames are twice the lifetime, so the later calls show that an ended point refuses to
    // paint.
    for (int f = 0; f < 8; ++f) {
        float before = hit->Points[0].timer;
        if (hit->Points[0].CanPaint(dt)) ++paints;
        if (before >= 1) {
            EXPECT_EQ(hit->Points[0].timer, before) << "an ended point stays ended";
        }
    }
    EXPECT_EQ(paints, 4) << "0.5 s of life at 0.125 s a frame";
}

TEST_F(StrokeFixture, InstantPaintEndsEveryPendingPoint) {
    hit->OldHit = {0.5f, 2, 0};
    hit->LayPoints({3.5f, 2, 0});
    hit->InstantPaint();
    for (int i = 0; i < hit->dynamicLength; ++i) EXPECT_FLOAT_EQ(hit->Points[i].timer, 1);
    // The old points are still in the ring, and point 3 lies at (2, 2); if its timer were live, it
    // would paint there now.
    sphere->color = {0, 0, 1, 1};
    hit->StartCoroutine(hit->UpDateNew());
    Frame();
    Frame();
    EXPECT_FALSE(Painted(2, 2)) << "no point laid before the pick paints in the new colour";
}

TEST_F(StrokeFixture, TheRadiusFollowsTheCurveClampedToItsRange) {
    hit->OldHit = {2, 2, 0};
    hit->LayPoints({2.1f, 2, 0});
    hit->ScaleAnim = [](float t) { return t; };
    hit->StartCoroutine(hit->UpDateNew());  // read after CanPaint advanced it: 0.25
    EXPECT_FLOAT_EQ(sphere->radius, 0.04f + 0.045f * 0.25f);
    // Each run ages the point by 0.25, so it is rewound for the next curve to see 0.25 again: 0.25
    // * 8 - 1 = 1, the top of the range.
    hit->Points[0].timer = 0;
    hit->ScaleAnim = [](float t) { return t * 8 - 1; };  // 1 past its end
    hit->StartCoroutine(hit->UpDateNew());
    EXPECT_FLOAT_EQ(sphere->radius, 0.085f);
    hit->Points[0].timer = 0;
    hit->ScaleAnim = [](float) { return -3.0f; };
    hit->StartCoroutine(hit->UpDateNew());
    EXPECT_FLOAT_EQ(sphere->radius, 0.04f);
}

}  // namespace
