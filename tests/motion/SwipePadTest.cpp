#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/SwipePad.h"

using namespace cb;

namespace {

// 540x960 pixels through a camera of half-height 5: 96 pixels to a world unit.
constexpr float kPpu = 96;

struct SwipePadFixture : ::testing::Test {
    World world;
    SwipePad* pad = nullptr;
    Vec2 finger{270, 480};

    void SetUp() override {
        world.MakeCurrent();
        Screen::Set(540, 960, 160);
        SwipePad::Output = {0, 0};
        SwipePad::Pressed = SwipePad::panelOpen = SwipePad::Pressing = false;
        GameObject* cam = world.CreateObject("Main Camera");
        cam->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 5;
        pad = world.CreateObject("SwipePad")->AddComponent<SwipePad>();
        pad->inputCamera = cam->GetComponent<Camera>();
    }
    void TearDown() override { SwipePad::Pressed = SwipePad::panelOpen = SwipePad::Pressing = false; }

    // One frame as the platform and the UI deliver it: the pad hears down and up before it updates.
    void Frame(bool down = false, bool up = false, int touches = -1) {
        PointerState& p = world.input.pointer;
        p.down = down;
        p.up = up;
        if (down) p.held = true;
        if (up) p.held = false;
        p.position = finger;
        p.touchCount = touches >= 0 ? touches : (p.held ? 1 : 0);
        PointerEventData e;
        e.position = finger;
        if (down) pad->OnPointerDown(e);
        if (up) pad->OnPointerUp(e);
        world.Step(1.0f / 60);
    }
    void Drag(float dxUnits, int frames) {
        for (int i = 0; i < frames; ++i) {
            finger.x += dxUnits * kPpu;
            Frame();
        }
    }
};

}  // namespace

TEST_F(SwipePadFixture, OutputFollowsTheFingerThroughTheFilter) {
    Frame(true);
    EXPECT_TRUE(SwipePad::Pressed);
    EXPECT_FLOAT_EQ(SwipePad::Output.x, 0);  // the press position is the start, not a jump
    EXPECT_NEAR(pad->worldPosition.x, 0, 1e-5);

    // One world unit to the right per frame: the output closes 30 % of the gap each frame.
    float expected = 0;
    for (int k = 1; k <= 6; ++k) {
        Drag(1, 1);
        expected += (1 - expected) * 0.3f;
        EXPECT_NEAR(pad->DesiredOutput.x, 1, 1e-4) << k;
        EXPECT_NEAR(SwipePad::Output.x, expected, 1e-4) << k;
        EXPECT_NEAR(SwipePad::Output.y, 0, 1e-6) << k;
        EXPECT_TRUE(SwipePad::Pressing);
    }
    EXPECT_NEAR(pad->worldPosition.x, 6, 1e-3);

    // The finger stops: the output shrinks by 70 % a frame and "moving" lasts until it is tiny.
    int settle = 0;
    while (SwipePad::Pressing && settle < 200) {
        float before = SwipePad::Output.x;
        Frame();
        if (SwipePad::Pressing) {
            EXPECT_NEAR(SwipePad::Output.x, before * 0.7f, 1e-6);
        }
        ++settle;
    }
    EXPECT_FALSE(SwipePad::Pressing);
    EXPECT_GT(settle, 20);
    EXPECT_LT(settle, 60);
    EXPECT_LT(std::fabs(SwipePad::Output.x), 1e-5f);
}

TEST_F(SwipePadFixture, ReleaseStopsAtOnceAndTheNextPressStartsFromRest) {
    Frame(true);
    Drag(0.5f, 5);
    ASSERT_GT(SwipePad::Output.x, 0.3f);
    Frame(false, true);
    EXPECT_FALSE(SwipePad::Pressed);
    EXPECT_EQ(SwipePad::Output, Vec2(0, 0));
    EXPECT_EQ(pad->DesiredOutput, Vec2(0, 0));
    EXPECT_EQ(pad->oldPosition, Vec2(0, 0));
    EXPECT_TRUE(SwipePad::Pressing);  // keeps its last value

    // Far from where the last press ended: no jump towards it.
    finger = {40, 900};
    Frame(true);
    EXPECT_EQ(SwipePad::Output, Vec2(0, 0));
    Drag(0.25f, 1);
    EXPECT_NEAR(SwipePad::Output.x, 0.075f, 1e-4);
}

TEST_F(SwipePadFixture, NoMovementWhileAPanelIsOpenOrTwoFingersAreDown) {
    SwipePad::panelOpen = true;
    Frame(true);
    Drag(1, 4);
    EXPECT_TRUE(SwipePad::Pressed);
    EXPECT_EQ(SwipePad::Output, Vec2(0, 0));
    EXPECT_FALSE(SwipePad::Pressing);
    Frame(false, true);

    SwipePad::panelOpen = false;
    Frame(true);
    Drag(1, 3);
    Vec2 held = SwipePad::Output;
    ASSERT_GT(held.x, 0);
    finger.x += 3 * kPpu;
    Frame(false, false, 2);
    EXPECT_EQ(SwipePad::Output, held);  // a second finger freezes the output
}

TEST_F(SwipePadFixture, APadThatGoesAwayUnderTheFingerLetsGo) {
    Frame(true);
    ASSERT_TRUE(SwipePad::Pressed);
    pad->gameObject()->SetActive(false);
    EXPECT_FALSE(SwipePad::Pressed);

    // A press that belongs to another pad is not cleared by this one going away.
    pad->gameObject()->SetActive(true);
    SwipePad::Pressed = true;
    pad->gameObject()->SetActive(false);
    EXPECT_TRUE(SwipePad::Pressed);
}

// Through the real UI: the pad is a full-screen image, and the press reaches it before it updates,
// so the landing point is where the movement starts.
TEST_F(SwipePadFixture, ThePressArrivesThroughTheUiBeforeThePadUpdates) {
    EventSystem events;
    world.AddSystem(&events);
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* padObj = world.CreateObject("Pad", canvas);
    padObj->AddComponent<RectTransform>()->Stretch();
    padObj->AddComponent<Image>()->color = Color::Clear();
    auto* uiPad = padObj->AddComponent<SwipePad>();
    uiPad->inputCamera = pad->inputCamera;
    pad->gameObject()->SetActive(false);

    auto frame = [&](bool down, bool up) {
        PointerState& p = world.input.pointer;
        p.down = down;
        p.up = up;
        if (down) p.held = true;
        if (up) p.held = false;
        p.touchCount = p.held ? 1 : 0;
        p.position = finger;
        world.Step(1.0f / 60);
    };
    finger = {100, 700};
    frame(true, false);
    EXPECT_TRUE(SwipePad::Pressed);
    EXPECT_EQ(SwipePad::Output, Vec2(0, 0));
    finger.x += kPpu;
    frame(false, false);
    EXPECT_NEAR(SwipePad::Output.x, 0.3f, 1e-4);
    frame(false, true);
    EXPECT_FALSE(SwipePad::Pressed);
    EXPECT_EQ(SwipePad::Output, Vec2(0, 0));
    world.RemoveSystem(&events);
}
