/*
 * Checks the visual effect components by stepping a World by hand with chosen frame times and
 * comparing scale, colour, rotation and queued labels with values worked out in advance.
 * AnimFixture gives each test its own world with two empty scenes and a fixed screen size. Tests
 * that must set fields before a component starts build it inside a World::BuildScope; the others
 * add it directly and adjust it before the next step. The swipe flag, the screen and the list of
 * pending labels are static, so they are shared with whatever runs next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/RewardedVideoOverlay.h"
#include "game/fx/ActivatePanel.h"
#include "game/fx/ButtonAnimation.h"
#include "game/fx/FPSDisplay.h"
#include "game/fx/PanelOpenCloseHandler.h"
#include "game/fx/RectTweenerMain.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/fx/SpriteFadeOnEnable.h"
#include "game/fx/scaleEffect.h"
#include "game/input/SwipePad.h"

using namespace cb;

namespace {

struct AnimFixture : ::testing::Test {
    World world;
    void SetUp() override {
        world.MakeCurrent();
        // The size matters to the frame-time label test, which expects a width of 540 and a row
        // height taken from 960.
        Screen::Set(540, 960, 160);
        // The scene builders are empty: the tests need scenes to load and leave, and create their
        // own objects.
        world.RegisterScene("Gameplay", [](World&) {});
        world.RegisterScene("GalleryCharacters", [](World&) {});
        world.LoadSceneNow("Gameplay");
    }
    void TearDown() override {
        // Both outlive the world because they are static; a panel left open or a label left queued
        // would show up in the next test.
        SwipePad::panelOpen = false;
        Gui::pending().clear();
    }
    void Step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(AnimFixture, SpriteFadeAndScaleGrowsInStepsAndEndsWhiteAtFullSize) {
    GameObject* marker = world.CreateObject("Circle");
    auto* sprite = marker->AddComponent<SpriteRenderer>();
    auto* fade = marker->AddComponent<SpriteFadeAndScale>();
    fade->Renderer = sprite;
    fade->defaultScale = {2, 2, 1};
    std::vector<float> seen;
    fade->Anim = [&](float t) {
        seen.push_back(t);
        return t > 1 ? 1.f : t;
    };
    // AnimateSprite takes its first step inside the call, using the delta of the latest frame, so
    // a 0.4 s frame has to run before it.
    Step(0.4f);
    fade->AnimateSprite(0);
    EXPECT_NEAR(seen.at(0), 0.4f, 1e-6);  // the first step is taken at once
    // The curve value 0.4 multiplies each part of defaultScale: 2 * 0.4 = 0.8 for x and y, 1 * 0.4
    // = 0.4 for z.
    ExpectNear(marker->localScale, {0.8f, 0.8f, 0.4f});
    EXPECT_NEAR(sprite->color.a, 0.4f, 1e-6);
    // Two steps would be enough to pass 1; the other two show that the curve is no longer called
    // once the animation has ended.
    Step(0.4f, 4);
    ASSERT_EQ(seen.size(), 3u);  // 0.4, 0.8, 1.2 and done
    EXPECT_NEAR(seen[2], 1.2f, 1e-5);
    ExpectNear(marker->localScale, {2, 2, 1});
    EXPECT_EQ(sprite->color, Color::White());

    // The default curve holds its end: no overshoot on the last step.
    fade->Anim = SpriteFadeAndScale().Anim;
    // With a delay the marker is first shrunk to nothing and waits. Six frames of 0.4 s, 2.4 s in
    // all, cover the 0.25 s wait and the growth.
    fade->AnimateSprite(0.25f);
    EXPECT_EQ(marker->localScale, Vec3(0, 0, 0));
    Step(0.4f, 6);
    ExpectNear(marker->localScale, {2, 2, 1});
}

TEST_F(AnimFixture, SpriteFadeAndScaleOnAnInactiveMarkerStaysHidden) {
    GameObject* marker = world.CreateObject("Cross");
    auto* fade = marker->AddComponent<SpriteFadeAndScale>();
    marker->SetActive(false);
    // The routine count is compared before and after to show that no animation is started on an
    // inactive object, although its scale is still set to zero.
    size_t routines = world.RoutineCount();
    fade->AnimateSprite(0);
    EXPECT_EQ(marker->localScale, Vec3(0, 0, 0));
    EXPECT_EQ(world.RoutineCount(), routines);
}

TEST_F(AnimFixture, SpriteFadeOnEnableFadesLinearlyFromItsFirstFrame) {
    GameObject* g = world.CreateObject("Glow");
    auto* sprite = g->AddComponent<SpriteRenderer>();
    auto* fade = g->AddComponent<SpriteFadeOnEnable>();
    fade->Renderer = sprite;
    fade->from = {1, 0, 0, 0};
    fade->target = {0, 0, 1, 1};
    fade->duration = 1;
    Step(0.25f);
    // A quarter of the way red falls from 1 to 0.75 while blue and alpha rise from 0 to 0.25.
    // Quarters are exact in binary, so plain equality works.
    EXPECT_EQ(sprite->color, Color(0.75f, 0, 0.25f, 0.25f));
    Step(0.25f, 5);
    EXPECT_EQ(sprite->color, Color(0, 0, 1, 1));
}

TEST_F(AnimFixture, RectTweenerMainPlaysOnceOrLoopsForever) {
    struct Case {
        TweenTypeMain type;
        bool loop;
        LoopType loopType;
        // How often onComplete must have run by the end; a looping tween never completes, hence 0
        // for the yoyo case.
        int completions;
    };
    const Case cases[] = {
        {TweenTypeMain::Scale, false, LoopType::Restart, 1},
        {TweenTypeMain::Scale, true, LoopType::Yoyo, 0},
        {TweenTypeMain::Position, false, LoopType::Restart, 1},
        {TweenTypeMain::Rotation, false, LoopType::Restart, 1},
    };
    for (const Case& c : cases) {
        GameObject* g = world.CreateObject("Banner");
        int enabled = 0, completed = 0, disabled = 0;
        {
            // The component starts when the scope closes. Without the scope it would start inside
            // AddComponent, before its vectors are set and before the onEnable callback that
            // counts the start is in place.
            World::BuildScope scope(world);
            auto* rt = g->AddComponent<RectTransform>();
            rt->anchoredPosition = {50, 50};
            auto* tw = g->AddComponent<RectTweenerMain>();
            tw->tweenType = c.type;
            tw->initialVector = {0.5f, 0.5f, 350};
            tw->targetVector = {1.5f, 2, 10};
            tw->easeType = Ease::Linear;
            tw->delay = 0.5f;
            tw->loop = c.loop;
            tw->loopType = c.loopType;
            tw->onEnable.push_back([&] { ++enabled; });
            tw->onComplete.push_back([&] { ++completed; });
            tw->onDisable.push_back([&] { ++disabled; });
        }
        auto* rt = g->GetComponent<RectTransform>();
        // Start values are written at once.
        if (c.type == TweenTypeMain::Scale) ExpectNear(g->localScale, {0.5f, 0.5f, 350});
        if (c.type == TweenTypeMain::Position) {
            EXPECT_EQ(rt->anchoredPosition, Vec2(0.5f, 0.5f));
        }
        Step(0.25f, 2);  // the delay
        Step(0.25f, 2);  // half way
        // Linear and half way, each part is the mean of its ends: (0.5 + 1.5) / 2 = 1, (0.5 + 2) /
        // 2 = 1.25, (350 + 10) / 2 = 180.
        if (c.type == TweenTypeMain::Scale) ExpectNear(g->localScale, {1, 1.25f, 180});
        if (c.type == TweenTypeMain::Rotation) {
            // From 350 to 10 degrees the short way is 20 forward, so the middle is 360 and the end
            // 370. The angle is not wrapped back below 360.
            EXPECT_NEAR(g->localEulerAngles.z, 360, 1e-3);  // the short way
        }
        Step(0.25f, 2);
        if (c.type == TweenTypeMain::Scale) {
            ExpectNear(g->localScale, {1.5f, 2, 10});
        }
        if (c.type == TweenTypeMain::Position) {
            EXPECT_EQ(rt->anchoredPosition, Vec2(1.5f, 2));
        }
        if (c.type == TweenTypeMain::Rotation) {
            EXPECT_NEAR(g->localEulerAngles.z, 370, 1e-3);
        }
        Step(0.25f, 20);
        if (c.loop) {
            // Yoyo: back at the start after two lengths, out again after three.
            Step(0.25f, 2);
            // By now 6.5 s have passed since the delay and one length is 1 s, so the yoyo is in
            // mid-swing and strictly between its ends.
            EXPECT_GT(g->localScale.x, 0.5f);
            EXPECT_LT(g->localScale.x, 1.5f);
        }
        EXPECT_EQ(enabled, 1);
        EXPECT_EQ(completed, c.completions);
        g->SetActive(false);
        EXPECT_EQ(disabled, 1);
        // The callbacks hold references to this pass's counters, so the object has to be gone
        // before they go out of scope.
        world.Destroy(g);
        Step(0.25f);
    }
}

TEST_F(AnimFixture, ButtonAnimationWaitsThenPopsInThreeSteps) {
    GameObject* b = world.CreateObject("NextButton");
    {
        World::BuildScope scope(world);
        auto* pop = b->AddComponent<ButtonAnimation>();
        pop->startPos = 0.8f;
        pop->delay = 0.5f;
        pop->animPos1 = {1.1f, 0.9f};
        pop->animPos2 = {0.95f, 1.05f};
    }
    // Short frames keep the overshoot at each change of pose small enough for the 0.02 tolerance.
    const float dt = 0.01f;
    Step(dt, 45);  // 0.45 s: still waiting
    // startPos is not applied during the wait; the button keeps its ordinary scale until the delay
    // is over.
    EXPECT_EQ(b->localScale, Vec3(1, 1, 1));
    Step(dt, 6);  // 0.51 s: snapped to the start scale, squashing towards the first pose
    EXPECT_NEAR(b->localScale.x, 0.8f, 0.05f);
    Step(dt, 20);  // 0.72 s: first pose
    // The poses have only x and y, so z is 0 while they play; settling writes startPos to all
    // three parts.
    ExpectNear(b->localScale, {1.1f, 0.9f, 0}, 0.02f);
    Step(dt, 22);  // 0.94 s: second pose
    ExpectNear(b->localScale, {0.95f, 1.05f, 0}, 0.02f);
    Step(dt, 30);  // 1.24 s: settled
    ExpectNear(b->localScale, {0.8f, 0.8f, 0.8f});
}

TEST_F(AnimFixture, ScaleEffectBreathesAndRestsWhenDisabled) {
    GameObject* g = world.CreateObject("Offer");
    g->localScale = {1, 1, 1};
    g->AddComponent<scaleEffect>();
    Step(0.25f);
    // Half of a 0.5 s shrink: x and y are half way from 1 to 0.95, and z is half way from 1 to 0.
    ExpectNear(g->localScale, {0.975f, 0.975f, 0.5f});
    Step(0.25f);
    ExpectNear(g->localScale, {0.95f, 0.95f, 0});
    Step(0.25f, 2);
    ExpectNear(g->localScale, {1, 1, 1});  // and back
    Step(0.25f);
    // Disabled part-way through the shrink on purpose. The rest scale must return at once, with no
    // frame in between, so that enabling again starts from full size.
    g->SetActive(false);
    ExpectNear(g->localScale, {1, 1, 1});
    g->SetActive(true);
    Step(0.25f, 2);
    ExpectNear(g->localScale, {0.95f, 0.95f, 0});  // the same depth as before, not deeper
}

TEST_F(AnimFixture, PanelsBlockSwipingAndStartHidden) {
    GameObject* panel = world.CreateObject("SettingPanel");
    panel->AddComponent<PanelOpenCloseHandler>();
    // The flag follows the panel's enabling and disabling directly; no frame is stepped between
    // the calls and the checks.
    EXPECT_TRUE(SwipePad::panelOpen);
    panel->SetActive(false);
    EXPECT_FALSE(SwipePad::panelOpen);

    GameObject* offer = world.CreateObject("OfferPanel");
    offer->AddComponent<ActivatePanel>();
    EXPECT_TRUE(offer->activeSelf());
    // ActivatePanel leaves its object active when added and switches it off during the first
    // frame.
    Step(1.0f / 60);
    EXPECT_FALSE(offer->activeSelf());
}

TEST_F(AnimFixture, FPSDisplayIsOneOverlayForTheRun) {
    GameObject* first = world.CreateObject("FPS");
    auto* fps = first->AddComponent<FPSDisplay>();
    EXPECT_FLOAT_EQ(fps->rect.w, 540);
    EXPECT_FLOAT_EQ(fps->rect.h, 19);  // 960 / 50
    EXPECT_EQ(fps->style.fontSize, 3 * 19);
    EXPECT_EQ(fps->style.textColor, Color(1, 0, 0, 1));
    // Enough frames for deltaTime to settle at 1/60 s, which is 16.67 ms and prints as 16.7.
    for (int i = 0; i < 200; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(FPSDisplay::Instance, fps);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-4);
    EXPECT_EQ(fps->Label(), "16.7 ms (60 fps)");
    ASSERT_FALSE(Gui::pending().empty());
    EXPECT_EQ(Gui::pending().back().text, "16.7 ms (60 fps)");

    world.LoadSceneNow("GalleryCharacters");
    GameObject* second = world.CreateObject("FPS");
    second->AddComponent<FPSDisplay>();
    // The later display gives way to the first; the frames let its removal finish before the
    // objects are counted.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(FPSDisplay::Instance, fps);  // survived the load
    EXPECT_EQ(world.FindObjectsOfType<FPSDisplay>().size(), 1u);
}

// The rewarded video lies over everything: the frame-time label waits under it until it closes.
TEST_F(AnimFixture, FPSDisplayGivesWayToARewardedVideo) {
    world.CreateObject("FPS")->AddComponent<FPSDisplay>();
    GameObject* ads = world.CreateObject("Ads");
    GameObject* panel = world.CreateObject("Panel", ads);
    auto* video = ads->AddComponent<RewardedVideoOverlay>();
    video->panel = panel;
    world.Step(1.0f / 60);
    ASSERT_TRUE(video->Present(
        {"Test", 5}, [] {}, [] {}));
    world.Step(1.0f / 60);
    EXPECT_TRUE(Gui::pending().empty()) << "no label over the video";
    video->Close();
    world.Step(1.0f / 60);
    EXPECT_FALSE(Gui::pending().empty()) << "back once it closes";
    // Frames nobody draws (a headless run draws only the frames it takes pictures of) leave
    // only the latest frame's label waiting, and none once a video covers the screen.
    Step(1.0f / 60, 30);
    // Nothing empties the list here, so simply adding a label each frame would have left 30 or
    // more.
    EXPECT_EQ(Gui::pending().size(), 1u);
    ASSERT_TRUE(video->Present(
        {"Test", 5}, [] {}, [] {}));
    world.Step(1.0f / 60);
    EXPECT_TRUE(Gui::pending().empty());
}

// Placeholders are picked by index, not by order. One decimal turns 16.66 into 16.7, "0." drops
// the decimals, and an unknown index or an unclosed brace stays as written.
TEST(FPSDisplayFormat, FillsPlaceholdersLikeTheDesignersWriteThem) {
    struct Case {
        const char* format;
        float a, b;
        const char* want;
    };
    const Case cases[] = {
        {"{0:0.0} ms ({1:0.} fps)", 16.66f, 60.02f, "16.7 ms (60 fps)"},
        {"{1:0.00}/{0}", 2, 3.14159f, "3.14/2"},
        {"{2} and {", 1, 2, "{2} and {"},
        {"plain", 1, 2, "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(FPSDisplay::Format(c.format, c.a, c.b), c.want) << c.format;
}
