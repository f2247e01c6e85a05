#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AnalyticsServices.h"
#include "engine/spline/SplineFollower.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/input/SwipePad.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"

using namespace cb;

namespace {

// An eighth of a second is exact in binary, so press values land on round numbers.
constexpr float kDt = 0.125f;

struct PenFixture : ::testing::Test {
    World world;
    GameObject* penObj = nullptr;
    GameObject* body = nullptr;
    GameObject* pivot = nullptr;
    GameObject* particle = nullptr;
    SplineFollower* follower = nullptr;
    PenAnimation* pen = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        PlayerPrefs::Close();
        InitializeFirebase_CB::ForgetMirrors();
        SwipePad::Pressed = false;
        world.RegisterScene("Gameplay", [](World&) {});
        world.RegisterScene("GalleryCharacters", [](World&) {});
    }
    void TearDown() override {
        SwipePad::Pressed = false;
        InitializeFirebase_CB::ForgetMirrors();
        PlayerPrefs::Close();
    }

    void Build(const std::string& scene = "Gameplay") {
        ASSERT_TRUE(world.LoadSceneNow(scene));
        World::BuildScope scope(world);
        penObj = world.CreateObject("Pen");
        body = world.CreateObject("Body", penObj);
        pivot = world.CreateObject("Pivot", penObj);
        GameObject* hide = world.CreateObject("HidePos", penObj);
        hide->localPosition = {0, -6, 0};
        particle = world.CreateObject("BlackParticle", penObj);
        particle->SetActive(false);
        follower = penObj->AddComponent<SplineFollower>();
        follower->followSpeed = 2;
        pen = penObj->AddComponent<PenAnimation>();
        pen->Translation = body;
        pen->RotationPivot = pivot;
        pen->HidePos = hide;
        pen->BlackParticle = particle;
        pen->LocalOffset = {0, 0.5f, 0};
        pen->animCurve = [](float t) { return t; };  // the pen moves by its raw progress
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    void Hold(int frames) {
        SwipePad::Pressed = true;
        Step(frames);
    }
    void Lift(int frames) {
        SwipePad::Pressed = false;
        Step(frames);
    }
    int FramesWhileMoving(int limit = 100) {
        int n = 0;
        while (pen->isMoving && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(PenFixture, HoldingLowersThePenOverItsDurationAndLiftingRaisesIt) {
    Build();
    Step();
    EXPECT_EQ(body->localPosition, Vec3(0, 0.5f, 0));  // lifted on the first frame

    Hold(4);  // half a second of a one-second press
    EXPECT_FLOAT_EQ(pen->animTimer, 0.5f);
    EXPECT_FALSE(pen->CanPaint());
    EXPECT_NEAR(body->localPosition.y, 0.25f, 1e-6);
    EXPECT_TRUE(particle->activeSelf());

    Hold(4);
    EXPECT_FLOAT_EQ(pen->animTimer, 1);
    EXPECT_TRUE(pen->CanPaint());
    EXPECT_NEAR(body->localPosition.y, 0, 1e-6);
    Hold(10);
    EXPECT_FLOAT_EQ(pen->animTimer, 1);  // stays down, does not keep rising

    Lift(8);
    EXPECT_LE(pen->animTimer, 0);
    EXPECT_NEAR(body->localPosition.y, 0.5f, 1e-6);
    EXPECT_FALSE(particle->activeSelf());

    // The step is not clamped: a long frame may leave the value past 1.
    pen->animTimer = 0.9f;
    SwipePad::Pressed = true;
    world.Step(0.3f);
    EXPECT_NEAR(pen->animTimer, 1.2f, 1e-5);
    EXPECT_NEAR(body->localPosition.y, 0, 1e-6);  // the curve's result is clamped
}

TEST_F(PenFixture, OnlyALiftAfterAFullPressTilts) {
    struct Case {
        int holdFrames;
        float tiltAfter;  // pivot angle once the tilt (if any) is over
    };
    Build();
    Step();
    const Case cases[] = {
        {4, 0},   // half a press: no tilt
        {8, 10},  // a full press: tilted
        {3, 10},  // half a press again: stays as it was
        {12, 0},  // full again: back upright
        {8, 10},
    };
    for (const Case& c : cases) {
        Hold(c.holdFrames);
        Lift(10);  // lifted and the one-second tilt finished
        EXPECT_FLOAT_EQ(pivot->localEulerAngles.z, c.tiltAfter) << "hold " << c.holdFrames;
    }
}

TEST_F(PenFixture, APressDuringAMoveIsIgnored) {
    Build();
    Step();
    Hold(6);
    ASSERT_FLOAT_EQ(pen->animTimer, 0.75f);
    pen->MovePen({3, 4, 0}, false);
    EXPECT_TRUE(pen->isMoving);
    Hold(2);  // still pressed: the pen lifts anyway
    EXPECT_FLOAT_EQ(pen->animTimer, 0.5f);
    EXPECT_TRUE(particle->activeSelf());
    int frames = FramesWhileMoving();
    EXPECT_EQ(penObj->position(), Vec3(3, 4, 0));
    EXPECT_LE(pen->animTimer, 0);
    EXPECT_FALSE(particle->activeSelf());
    EXPECT_GT(frames, 0);
    Hold(2);
    EXPECT_FLOAT_EQ(pen->animTimer, 0.25f);  // presses count again once it has arrived
}

TEST_F(PenFixture, SpeedsFollowTheSceneAndThePenSpeedSwitch) {
    struct Case {
        const char* scene;
        int stored;  // "isPenSpeedAllow"; -1 absent
        float penSpeed, penDelay, followSpeed;
        // Frames until a move ends at 1/8 s a frame: the wait, whose last frame takes the first
        // step, the other steps, and the frame that sees the timer done.
        int moveFrames;
    };
    const Case cases[] = {
        {"Gameplay", 1, 0.3f, 0.15f, 0.85f, 2 + 2 + 1},  // 3 steps of 0.125/0.3
        {"Gameplay", 0, 0.5f, 0.25f, 2, 2 + 3 + 1},      // 4 steps
        {"Gameplay", -1, 0.5f, 0.25f, 2, 2 + 3 + 1},
        {"GalleryCharacters", 1, 0.25f, 0, 2, 1 + 1 + 1},  // no wait beyond the next frame
        {"GalleryCharacters", 0, 0.25f, 0, 2, 1 + 1 + 1},
    };
    for (const Case& c : cases) {
        PlayerPrefs::Close();
        InitializeFirebase_CB::ForgetMirrors();
        if (c.stored >= 0) PlayerPrefs::SetInt("isPenSpeedAllow", c.stored);
        Build(c.scene);
        Step();
        std::string what = std::string(c.scene) + " stored " + std::to_string(c.stored);
        EXPECT_FLOAT_EQ(pen->penSpeed, c.penSpeed) << what;
        EXPECT_FLOAT_EQ(pen->penDelay, c.penDelay) << what;
        EXPECT_FLOAT_EQ(follower->followSpeed, c.followSpeed) << what;
        EXPECT_EQ(pen->splineFollower.get(), follower) << what;
        pen->MovePen({1, 0, 0}, false);
        EXPECT_EQ(FramesWhileMoving(), c.moveFrames) << what;
        EXPECT_EQ(penObj->position(), Vec3(1, 0, 0)) << what;
    }
}

TEST_F(PenFixture, HidingPausesAndRevealingAgainEndsWhereAsked) {
    Build();
    Step();
    pen->RevealPen(false, false);  // the palette opens
    FramesWhileMoving(20);
    EXPECT_EQ(body->localPosition, Vec3(0, -6, 0));
    EXPECT_TRUE(pen->pauseUpdate);
    EXPECT_TRUE(pen->isMoving);  // a hidden pen stays "moving"

    pen->RevealPen(true, false);  // painting moves to an area
    int frames = FramesWhileMoving();
    EXPECT_EQ(frames, 2 + 3 + 1);
    EXPECT_EQ(body->localPosition, Vec3(0, 0, 0));
    EXPECT_TRUE(pen->pauseUpdate);
    EXPECT_FALSE(pen->isMoving);

    // Paused: a press does not lower the pen; its release tilts it.
    Hold(3);
    EXPECT_EQ(pen->animTimer, 0);
    EXPECT_TRUE(pen->shouldRotate);
    Lift(9);
    EXPECT_FLOAT_EQ(pivot->localEulerAngles.z, 10);

    // Back to tracing (the painter's undo).
    pen->RevealPen1(true, false);
    FramesWhileMoving();
    EXPECT_FALSE(pen->pauseUpdate);
    EXPECT_FALSE(pen->isMoving);
    Hold(2);
    EXPECT_FLOAT_EQ(pen->animTimer, 0.25f);
}

// The palette opens the moment the last segment is let go: the pen is still lifting when the hide
// starts, and the lift must not pull the body back into view under the hide.
TEST_F(PenFixture, AHideWhileThePenLiftsEndsHidden) {
    Build();
    Step();
    Hold(9);
    ASSERT_GE(pen->animTimer, 1);
    SwipePad::Pressed = false;
    pen->RevealPen(false, false);
    Step(20);
    EXPECT_EQ(body->localPosition, Vec3(0, -6, 0));
}

TEST_F(PenFixture, DrawingStartIsSentOncePerEventNumber) {
    struct Journal : IFirebaseAnalyticsSdk {
        std::vector<std::string> events;
        void LogEvent(const std::string& name) override { events.push_back(name); }
    } journal;
    AnalyticsServices::SetFirebase(&journal);
    ThreadDispatcher::Initialize();
    GameObject* analytics = world.CreateObject("InitializeFirebase_CB");
    analytics->AddComponent<InitializeFirebase_CB>();
    world.DontDestroyOnLoad(analytics);
    auto settle = [&] {
        ThreadPool::Shared().WaitIdle();
        Step(2);
    };

    LevelManager::CurrentLevelForEvent = 2;
    Build();
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt("Level_3_Drawing_Start"), 0);
    Hold(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level_3_Drawing_Start"), 1);
    Lift(10);
    Hold(3);  // later presses in the same scene send nothing more
    settle();
    EXPECT_EQ(journal.events, std::vector<std::string>{"Level_3_Drawing_Start"});

    // A replay of the same picture in a fresh scene: already stored, nothing new.
    Build();
    Hold(1);
    EXPECT_TRUE(pen->StartEventCall);
    settle();
    EXPECT_EQ(journal.events.size(), 1u);

    // The next picture has its own start.
    LevelManager::CurrentLevelForEvent = 3;
    Build();
    Hold(1);
    settle();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"Level_3_Drawing_Start", "Level_4_Drawing_Start"}));

    LevelManager::CurrentLevelForEvent = 0;
    SwipePad::Pressed = false;
    world.Destroy(analytics);
    Step();
    AnalyticsServices::Clear();
}

TEST_F(PenFixture, ResetSplinePercentageRewindsTheFollower) {
    Build();
    Step();
    follower->SetPercent(0.6);
    pen->ResetSplinePercentage();
    EXPECT_EQ(follower->percent(), 0.0);
}

TEST_F(PenFixture, InTheGalleryTheFirstTouchOfPaintingHidesTheAreaHint) {
    for (bool gallery : {true, false}) {
        Build();
        GameObject* hint;
        {
            World::BuildScope scope(world);
            auto* lm = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
            lm->SetEnabled(false);  // only its instance is needed, not its loading
            auto* picture = world.CreateObject("Picture")->AddComponent<Character>();
            picture->GalleryCharacter = gallery;
            lm->currentCharacter = picture;
            auto* painter = world.CreateObject("Areas", picture->gameObject())->AddComponent<PaintColors>();
            auto* area = world.CreateObject("Area0", painter->gameObject())->AddComponent<PaintArea>();
            hint = world.CreateObject("Indication", area->gameObject());
            area->Indication = hint;
            painter->PaintAreas.push_back(area);
        }
        Step();
        hint->SetActive(true);
        pen->pauseUpdate = true;
        Hold(2);
        EXPECT_EQ(hint->activeSelf(), !gallery) << (gallery ? "gallery" : "main sequence");
        EXPECT_TRUE(pen->shouldRotate);
        EXPECT_EQ(pen->animTimer, 0);  // paused: the pen does not go down
        Lift(9);
        EXPECT_FALSE(pen->shouldRotate);
        EXPECT_FLOAT_EQ(pivot->localEulerAngles.z, 10);
    }
}
