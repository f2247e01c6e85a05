// The pen where a player expects it: the same size on the screen however far the cameras zoom,
// its nib on the ink; on the screen near its right edge; out of view, over no button, when
// hidden; drawn under the palette and the done button.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/SceneRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenNib.h"
#include "game/vocab/StoredKeys.h"
#include "platform/assets/AssetBackends.h"
#include "tests/paint/PaintFlowFixture.h"
#include "tests/render/RenderTestUtil.h"

using namespace cb;
using namespace cb::testing;
using namespace cb::testing::paintflow;

namespace {

class PenView : public PaintFlowFixture {
protected:
    void SetUp() override {
        PaintFlowFixture::SetUp();
        InstallAssetBackends();  // the pen sprites
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        Run("Gameplay", 5);
        ASSERT_NE(pen(), nullptr);
        Wait(3.5f);  // the start-up zoom is over; the pen has glided to the first segment
        Tweens().KillAll();
        // The nib on the paper, as while drawing: a lifted pen stands clear of its nib.
        if (PenAnimation* anim = pen()->Animations.get(); anim && anim->Translation)
            anim->Translation->localPosition = {0, 0, 0};
    }
    Camera* main() const { return lm()->mainCamera.get(); }
    GameObject* penObj() const { return pen()->gameObject(); }
    // Puts the pen's nib at a screen point (the camera as it stands).
    void PutAt(Vec2 screen) {
        Vec3 w = main()->ScreenToWorldPoint({screen.x, screen.y, 1});
        penObj()->SetPosition({w.x, w.y, penObj()->position().z});
        Step();
    }
    Rect Box() const {
        Rect r;
        EXPECT_TRUE(pen()->ScreenBox(r));
        return r;
    }
    Vec3 NibOnScreen() const {
        Vec3 nib;
        EXPECT_TRUE(pen()->NibWorld(nib));
        return lm()->penCamera->WorldToScreenPoint(nib);
    }
    // The end of the pen's body, across the sprite from the nib.
    Vec3 FarEndOnScreen() const {
        const int i = keys::SelectedPenIndex.Get();
        const Vec2 tip = pen()->nibs[size_t(i)];
        auto* r = pen()->Pens[size_t(i)]->GetComponent<SpriteRenderer>();
        return lm()->penCamera->WorldToScreenPoint(PenNib::NibWorld(*r, {1 - tip.x, 1 - tip.y}));
    }
};

TEST_F(PenView, KeepsItsSizeOnScreenAndItsNibOnTheInkWhateverTheZoom) {
    float first = -1;
    for (float size : {2.0f, 3.0f, 5.5f}) {
        SCOPED_TRACE("camera size " + std::to_string(size));
        main()->orthographicSize = size;
        main()->gameObject()->SetPosition({0.4f, -0.3f, -1});
        PutAt({200, 500});
        const Rect r = Box();
        if (first < 0) first = r.h;
        EXPECT_NEAR(r.h, first, 1.0f);
        // The ink is laid where the main camera shows the pen's position; the pen camera draws the nib.
        const Vec3 ink = main()->WorldToScreenPoint(penObj()->position()), nib = NibOnScreen();
        EXPECT_NEAR(nib.x, ink.x, 1.0f);
        EXPECT_NEAR(nib.y, ink.y, 1.0f);
        EXPECT_NEAR(ink.x, 200, 1.0f);
    }
}

TEST_F(PenView, StaysOnTheScreenNearItsRightEdge) {
    const float w = float(Screen::width()), h = float(Screen::height());
    for (float x : {0.5f, 0.75f, 0.9f, 0.97f})
        for (float y : {0.3f, 0.5f, 0.7f}) {
            SCOPED_TRACE("nib at " + std::to_string(x) + ", " + std::to_string(y));
            PutAt({x * w, y * h});
            const Vec3 end = FarEndOnScreen();
            EXPECT_GE(end.x, 0);
            EXPECT_LE(end.x, w);
            EXPECT_GE(end.y, 0);
            const Vec3 nib = NibOnScreen();
            // (A lifted pen's nib stands a little off the paper.)
            EXPECT_NEAR(nib.x, x * w, 3.0f) << "the pen turns about its nib";
        }
}

TEST_F(PenView, WhenHiddenItWaitsOutOfViewOverNoButton) {
    const float w = float(Screen::width()), h = float(Screen::height());
    for (Vec2 at : {Vec2{0.05f, 0.05f}, Vec2{0.95f, 0.05f}, Vec2{0.5f, 0.5f}, Vec2{0.05f, 0.9f}, Vec2{0.95f, 0.9f}}) {
        SCOPED_TRACE("from " + std::to_string(at.x) + ", " + std::to_string(at.y));
        PenAnimation* anim = pen()->Animations.get();
        anim->RevealPen(true, true);
        Wait(1);
        PutAt({at.x * w, at.y * h});
        anim->RevealPen(false, false);
        Wait(1.5f);
        const Rect r = Box();
        const bool onScreen = r.x < w && r.x + r.w > 0 && r.y < h && r.y + r.h > 0;
        EXPECT_FALSE(onScreen) << "parked at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST_F(PenView, IsDrawnUnderThePaletteAndTheDoneButton) {
    SceneRenderer renderer;
    const int w = Screen::width(), h = Screen::height();
    struct Case {
        const char* control;
        int most;  // the largest change of a channel the pen may make inside the control
    };
    // Neither the palette's panel nor the done button lets the pen through.
    for (Case c : {Case{"Canvas/ColorsPallet", 0}, Case{"Canvas/CompleteBtn", 0}}) {
        SCOPED_TRACE(c.control);
        GameObject* g = world->Find(c.control);
        ASSERT_NE(g, nullptr);
        g->SetActive(true);
        const Rect r = g->GetComponent<RectTransform>()->ScreenRect();
        // The pen's body across the control's middle.
        PutAt({r.x + r.w * 0.3f, r.y + r.h * 0.9f});
        renderer.Draw(*world, w, h);
        const std::vector<uint32_t> with = renderer.frame().pixels;
        penObj()->SetActive(false);
        renderer.Draw(*world, w, h);
        const std::vector<uint32_t>& without = renderer.frame().pixels;
        penObj()->SetActive(true);
        int outside = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (with[i] == without[i]) continue;
                if (!r.Contains({x + 0.5f, y + 0.5f})) {
                    ++outside;
                    continue;
                }
                const Rgba a = ToRgba(with[i]), b = ToRgba(without[i]);
                inside = std::max({inside, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_GT(outside, 100) << "the pen shows beside the control";
        EXPECT_LE(inside, c.most) << "the pen shows through the control";
        g->SetActive(false);
    }
}

}  // namespace
