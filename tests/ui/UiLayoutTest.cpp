/*
 * Checks the UI from layout numbers to drawn pixels: canvas scaling, anchored rectangles, image
 * fills, text alignment and the JSON dump of the world. Layout tests set a screen size and compare
 * rectangles in screen pixels, where y runs down from the top although anchors and positions count
 * upwards. Drawing tests render a 540x960 frame, the size at which one canvas unit is one pixel,
 * and then count or locate pixels of a known colour. A frame has to be drawn again after a
 * property changes before its pixels tell anything.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "platform/assets/AssetBackends.h"
#include "tests/render/RenderTestUtil.h"
#include "tests/ui/UiTestUtil.h"

using namespace cb;
using namespace cb::testing;

namespace {
void ExpectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 0.01f);
    EXPECT_NEAR(r.y, want.y, 0.01f);
    EXPECT_NEAR(r.w, want.w, 0.01f);
    EXPECT_NEAR(r.h, want.h, 0.01f);
}
}  // namespace

TEST_F(UiFixture, CanvasScalesTheReferenceLayoutToTheScreen) {
    // Scale against a 540x960 reference, with match 0 following the width and 1 the height. At
    // 1080x960 the ratios are 2 and 1, and halfway gives their geometric mean, the square root of
    // 2, not 1.5.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {{540, 960, 0.5f, 1}, {1080, 1920, 0.5f, 2}, {1080, 1920, 0, 2},
                 {1080, 960, 0, 2},   {1080, 960, 1, 1},     {1080, 960, 0.5f, 1.41421356f}};
    for (auto& c : cases) {
        Screen::Set(c.w, c.h, 160);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas size is in canvas units, so size times scale must give back the screen width.
        EXPECT_NEAR(canvas->size().x * c.scale, float(c.w), 0.01f);
    }
}

TEST_F(UiFixture, AnchorsPlaceRectanglesInScreenPixels) {
    Screen::Set(1080, 1920, 160);  // two screen pixels a canvas unit
    // Top-right corner, 100x50, pivot at its own top-right, 10 in from each side.
    GameObject* a = Ui("corner", nullptr, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    a->GetComponent<RectTransform>()->pivot = {1, 1};
    // In units the right edge is 540 - 10 = 530, or 1060 pixels; less the width of 200 that puts
    // the left edge at 860. The top is 10 units down, 20 pixels.
    ExpectRect(a->GetComponent<RectTransform>()->ScreenRect(), {1080 - 220, 20, 200, 100});
    // Stretched across the bottom half with a 20 margin on each side.
    GameObject* b = Ui("band", nullptr, {0, 0}, {1, 0.5f}, {0, 0}, {-40, 0});
    // With stretched anchors the size is added to the anchored span: 540 - 40 = 500 units, 1000
    // pixels, centred to leave 40 on each side.
    ExpectRect(b->GetComponent<RectTransform>()->ScreenRect(), {40, 960, 1000, 960});
    // A child centred in the band, scaled by its object.
    GameObject* c = Ui("child", b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    c->localScale = {0.5f, 0.5f, 1};
    // Canvas scale 2 and object scale 0.5 cancel out, so 100 units stay 100 pixels around the
    // band's centre (540, 1440). A point 60 above that centre is past the half height of 50.
    ExpectRect(c->GetComponent<RectTransform>()->ScreenRect(), {540 - 50, 1440 - 50, 100, 100});
    EXPECT_TRUE(c->GetComponent<RectTransform>()->ContainsScreenPoint({540, 1440}));
    EXPECT_FALSE(c->GetComponent<RectTransform>()->ContainsScreenPoint({540, 1440 - 60}));
}

TEST_F(UiFixture, ImagesFillHorizontallyVerticallyAndRadially) {
    // A 200x200 red square in the middle of the screen: x 170..370, y 380..580.
    Image* img = Img("fill", nullptr, {0, 0}, {200, 200}, Color(1, 0, 0, 1));
    // Reads the last drawn frame, so draw() has to come first.
    auto at = [&](int x, int y) { return Near(renderer.frame().GetPixel(x, y), kRed); };
    auto draw = [&] { renderer.Draw(world, 540, 960); };
    draw();
    EXPECT_EQ(CountNear(renderer.frame(), kRed), 200 * 200);

    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    draw();
    EXPECT_TRUE(at(180, 480));
    EXPECT_FALSE(at(230, 480));
    // A quarter of 200 is 50 columns, x 170 to 220. The fill cuts the picture off and does not
    // squeeze it.
    EXPECT_EQ(CountNear(renderer.frame(), kRed), 50 * 200);
    img->fillOrigin = 1;  // from the right
    draw();
    EXPECT_TRUE(at(360, 480));
    EXPECT_FALSE(at(300, 480));

    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 0;  // from the bottom
    img->fillAmount = 0.5f;
    draw();
    // The lower half is y 480 to 580 on screen, since the fill rises from the bottom while y runs
    // down.
    EXPECT_TRUE(at(270, 570));
    EXPECT_FALSE(at(270, 390));

    // A quarter clockwise from the top: the top-right quarter.
    img->fillMethod = FillMethod::Radial360;
    // Origin 2 is the top for a radial fill; the same field picked the right side for the
    // horizontal one.
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    draw();
    EXPECT_TRUE(at(330, 420));
    EXPECT_FALSE(at(210, 420));
    EXPECT_FALSE(at(330, 540));
    // The quarter covers 100x100 pixels; the tolerance leaves room for pixels along the cut edges.
    EXPECT_NEAR(CountNear(renderer.frame(), kRed), 100 * 100, 150);
    // Three quarters: everything but the top-left quarter.
    img->fillAmount = 0.75f;
    draw();
    EXPECT_FALSE(at(210, 420));
    EXPECT_TRUE(at(210, 540));
    EXPECT_NEAR(CountNear(renderer.frame(), kRed), 3 * 100 * 100, 300);
    img->fillAmount = 0;
    draw();
    EXPECT_EQ(CountNear(renderer.frame(), kRed), 0);
}

TEST_F(UiFixture, TextDrawsInItsColourWhereItsAlignmentSaysAndPanelsHideWithTheirObject) {
    InstallAssetBackends();
    ASSERT_FALSE(Text::DefaultFontFile().empty()) << "the rounded font package is missing";
    GameObject* g = Ui("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* t = g->AddComponent<Text>();
    t->text = "LEVEL 12";
    t->fontSize = 40;
    t->color = Color(0, 0, 1, 1);
    // Draws a frame and returns the mean x of its blue pixels, or -1 when there are none. It also
    // checks that the pixels found lie inside the label's box, x 70 to 470 and y 430 to 530.
    auto centroidX = [&] {
        renderer.Draw(world, 540, 960);
        long long sum = 0, n = 0;
        const Texture2D& f = renderer.frame();
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (Near(f.GetPixel(x, y), kBlue, 60)) {
                    sum += x;
                    ++n;
                    EXPECT_TRUE(x >= 70 && x < 470 && y >= 430 && y < 530) << x << "," << y;
                }
        return n ? double(sum) / double(n) : -1.0;
    };
    t->alignment = TextAnchor::MiddleLeft;
    double left = centroidX();
    t->alignment = TextAnchor::MiddleRight;
    double right = centroidX();
    t->alignment = TextAnchor::MiddleCenter;
    double mid = centroidX();
    // Rules out the -1 of an empty frame, which would otherwise pass the comparison with mid
    // below.
    ASSERT_GT(left, 0);
    EXPECT_LT(left, mid - 50);
    EXPECT_GT(right, mid + 50);
    EXPECT_NEAR(mid, 270, 6);
    g->SetActive(false);
    EXPECT_LT(centroidX(), 0);
}

TEST_F(UiFixture, DumpCarriesRectTextColourFillAndInteractable) {
    Image* img = Img("bar", nullptr, {0, 0}, {100, 20}, Color(0.5f, 0.25f, 1, 1));
    img->fillAmount = 0.4f;
    auto* b = img->gameObject()->AddComponent<Button>();
    b->interactable = false;
    auto* t = Ui("caption", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 40})->AddComponent<Text>();
    t->text = "Draw cat";
    nlohmann::json dump = world.Dump();
    // These stay null if no object has the path, so a missing entry fails the checks below.
    nlohmann::json bar, caption;
    for (auto& o : dump) {
        if (o["path"] == "Canvas/bar") bar = o;
        if (o["path"] == "Canvas/caption") caption = o;
    }
    EXPECT_EQ(bar["rect"], nlohmann::json({220, 470, 100, 20}));
    // 0.5 and 0.25 are exact in binary and compare equal as doubles; 0.4 is not, so the fill
    // amount is compared as a float.
    EXPECT_EQ(bar["color"], nlohmann::json({0.5, 0.25, 1, 1}));
    EXPECT_FLOAT_EQ(bar["fillAmount"].get<float>(), 0.4f);
    EXPECT_EQ(bar["interactable"], false);
    EXPECT_EQ(caption["text"], "Draw cat");
    // Positive y is up: the centre is at 480 - 100 = 380, and half the height of 40 puts the top
    // at 360.
    EXPECT_EQ(caption["rect"], nlohmann::json({170, 360, 200, 40}));
}
