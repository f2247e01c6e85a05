// The GPU backend against the software one on small scenes of what the shipped scenes show only
// in passing: masks both ways, translucent bands with sharp turns, square ends and dots.
#include <gtest/gtest.h>

#include "engine/render/LineMesh.h"
#include "engine/render/SpriteMask.h"
#include "platform/sdl/SdlGeometryBackend.h"
#include "tests/render/FrameCompare.h"
#include "tests/render/RenderTestUtil.h"

namespace cb::testing {
namespace {

struct BothBackends : SceneFixture {
    SceneRenderer gpu;
    BothBackends() { W = H = 200; }
    void SetUp() override {
        SceneFixture::SetUp();
        cam->orthographicSize = 1;  // 100 pixels a unit
        std::string why;
        auto b = SdlGeometryBackend::CreateOffscreen(why);
        ASSERT_TRUE(b) << why;
        gpu.SetBackend(std::move(b));
    }
    void ExpectSame(const char* what) {
        SCOPED_TRACE(what);
        const Texture2D& want = Draw();
        gpu.Draw(world, W, H);
        FrameDifference d = CompareFrames(want, gpu.frame());
        EXPECT_TRUE(WithinTolerance(d)) << d.Describe();
    }
    LineMesh* Line(std::vector<Vec3> pts, float width, Color c) {
        auto* l = world.CreateObject("line")->AddComponent<LineMesh>();
        l->points = std::move(pts);
        l->width = width;
        l->color = c;
        return l;
    }
};

TEST_F(BothBackends, MasksShowWhatTheyMarkInsideOrOutside) {
    auto white = SolidTexture(4, 4, 0xFFFFFFFFu);
    SpriteRenderer* inside = AddSprite("inside", white, {0, 0, 0}, 2);  // the whole view
    inside->color = Color(1, 0, 0, 1);
    inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    ExpectSame("no mask: nothing inside");

    auto dot = SolidTexture(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) < 50)
                dot->SetPixel(x, y, PackRGBA(255, 255, 255, 200));
    for (float x : {-0.5f, 0.3f}) {
        GameObject* mg = world.CreateObject("mask");
        mg->localPosition = {x, 0.2f * x, 0};
        mg->AddComponent<SpriteMask>()->sprite = Sprite::Create(dot, 16);
    }
    ExpectSame("inside two round masks");
    SpriteRenderer* outside = AddSprite("outside", white, {0.2f, -0.4f, 0}, 4);  // half the view
    outside->color = Color(0, 1, 0, 0.6f);
    outside->sortingOrder = 1;
    outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    SpriteRenderer* plain = AddSprite("plain", white, {-0.6f, -0.6f, 0}, 8);
    plain->color = Color(0, 0, 1, 1);
    plain->sortingOrder = 2;
    ExpectSame("inside, then outside, then unmasked");
}

TEST_F(BothBackends, BandsKeepTheirSoftEdgesAtTurnsEndsAndDots) {
    Line({{-0.9f, 0.6f, 0}, {-0.2f, 0.7f, 0}, {-0.6f, 0.2f, 0}, {0.5f, 0.3f, 0}}, 0.12f, Color(0.2f, 0.4f, 1, 1));
    LineMesh* square = Line({{-0.8f, -0.2f, 0}, {0.8f, -0.3f, 0}}, 0.1f, Color(1, 0.5f, 0, 1));
    square->roundEnds = false;
    Line({{0.6f, 0.7f, 0}}, 0.15f, Color(1, 1, 1, 1));                                      // a dot
    Line({{-0.7f, -0.6f, 0}, {0.0f, -0.8f, 0}, {0.7f, -0.6f, 0}}, 0.006f, Color::White());  // thinner than a pixel
    ExpectSame("opaque");
    LineMesh* soft = Line({{-0.9f, 0.9f, 0}, {0.9f, -0.9f, 0}, {0.9f, 0.9f, 0}}, 0.08f, Color(1, 1, 0, 0.5f));
    soft->sortingOrder = 1;
    ExpectSame("translucent, over the others");
}

// A paint texture is copied to the GPU again only inside what changed, at every level drawn.
TEST_F(BothBackends, PaintTexturesFollowTheRectanglesThatChanged) {
    auto paint = std::make_shared<Texture2D>(256, 256, PackRGBA(255, 255, 255, 255));
    AddSprite("full", paint, {-0.5f, 0, 0}, 256);      // 100 px across: reduced
    AddSprite("small", paint, {0.5f, 0.5f, 0}, 1024);  // 25 px: a smaller level
    ExpectSame("white");
    for (int step = 0; step < 3; ++step) {
        TexelRect r{20 + 60 * step, 30 + 40 * step, 90 + 60 * step, 80 + 40 * step};
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) paint->SetPixel(x, y, PackRGBA(uint8_t(200 - 60 * step), 40, 90, 255));
        paint->MarkChanged(r);
        ExpectSame(("changed rectangle " + std::to_string(step)).c_str());
    }
    paint->SetPixel(5, 5, PackRGBA(0, 0, 0, 100));  // a soft texel: the copy is premultiplied from now on
    paint->MarkChanged({5, 5, 6, 6});
    ExpectSame("soft texel");
}

}  // namespace
}  // namespace cb::testing
