#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Resources.h"
#include "platform/assets/AssetBackends.h"

#include "engine/render/CpuBackend.h"
#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteMask.h"
#include "tests/render/RenderTestUtil.h"

using namespace cb;
using namespace cb::testing;

namespace {

struct VisibilityProbe : Component, IVisibilityHandler {
    int shown = 0, hidden = 0;
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};

std::shared_ptr<Mesh> Quad(float x0, float y0, float x1, float y1) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

}  // namespace

TEST_F(SceneFixture, SpriteCoversItsWorldSizeAndNoMore) {
    // 4 texels at 4 per unit: one unit, 50 pixels, centred.
    AddSprite("s", SolidTexture(4, 4, PackRGBA(255, 255, 255, 255)), {0, 0, 0}, 4)->color = Color(1, 0, 0, 1);
    const Texture2D& f = Draw();
    EXPECT_EQ(CountNear(f, kRed), 50 * 50);
    EXPECT_TRUE(PixelIs(f, 25, 25, kRed));
    EXPECT_TRUE(PixelIs(f, 74, 74, kRed));
    EXPECT_TRUE(PixelIs(f, 24, 50, kBlack));
    EXPECT_TRUE(PixelIs(f, 75, 50, kBlack));
}

TEST_F(SceneFixture, SortingOrderThenNearerZOnTop) {
    auto white = SolidTexture(4, 4, 0xFFFFFFFFu);
    // Created first but ordered later: drawn on top.
    SpriteRenderer* top = AddSprite("top", white, {0, 0, 5}, 4);
    top->color = Color(0, 0, 1, 1);
    top->sortingOrder = 2;
    SpriteRenderer* far = AddSprite("far", white, {0.25f, 0, 3}, 4);
    far->color = Color(1, 0, 0, 1);
    SpriteRenderer* nearer = AddSprite("near", white, {0.5f, 0, 1}, 4);
    nearer->color = Color(0, 1, 0, 1);
    const Texture2D& f = Draw();
    EXPECT_TRUE(PixelIs(f, 50, 50, kBlue));   // covered by all three
    EXPECT_TRUE(PixelIs(f, 80, 50, kGreen));  // far and near overlap: the nearer z wins
    EXPECT_TRUE(PixelIs(f, 90, 50, kGreen));
}

TEST_F(SceneFixture, CamerasDrawByDepthEachItsLayers) {
    cam->cullingMask = 1u << 0;
    cam->backgroundColor = Color(0, 0, 1, 1);
    GameObject* g2 = world.CreateObject("Pen Camera");
    g2->localPosition = {10, 0, -10};
    auto* pen = g2->AddComponent<Camera>();
    pen->orthographicSize = 1;
    pen->depth = 1;
    pen->cullingMask = 1u << 3;
    pen->clearFlags = CameraClearFlags::Depth;
    auto white = SolidTexture(4, 4, 0xFFFFFFFFu);
    SpriteRenderer* seenByPen = AddSprite("pen", white, {10, 0, 0}, 8);  // half a unit
    seenByPen->gameObject()->layer = 3;
    seenByPen->color = Color(1, 0, 0, 1);
    SpriteRenderer* notSeen = AddSprite("other", white, {10.6f, 0, 0}, 8);
    notSeen->color = Color(0, 1, 0, 1);  // layer 0 at the pen camera's place: nobody draws it
    const Texture2D& f = Draw();
    EXPECT_TRUE(PixelIs(f, 50, 50, kRed));  // drawn by the later camera over the first
    EXPECT_TRUE(PixelIs(f, 5, 5, kBlue));   // the first camera's clear shows through
    EXPECT_TRUE(PixelIs(f, 80, 50, kBlue));
    EXPECT_EQ(CountNear(f, kGreen), 0);
    EXPECT_TRUE(seenByPen->isVisible());
    EXPECT_FALSE(notSeen->isVisible());
}

TEST_F(SceneFixture, FlipsMirrorTheTextureAndAlphaBlends) {
    auto tex = SolidTexture(4, 4, PackRGBA(255, 0, 0, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) tex->SetPixel(x, y, PackRGBA(0, 0, 255, 255));
    SpriteRenderer* s = AddSprite("s", tex, {0, 0, 0}, 4);
    EXPECT_TRUE(PixelIs(Draw(), 30, 50, kRed));
    s->flipX = true;
    EXPECT_TRUE(PixelIs(Draw(), 30, 50, kBlue));
    EXPECT_TRUE(PixelIs(Draw(), 70, 50, kRed));
    s->color = Color(1, 1, 1, 0.5f);
    EXPECT_TRUE(PixelIs(Draw(), 70, 50, {128, 0, 0, 255}, 2));
    s->color = Color(1, 1, 1, 0);
    EXPECT_EQ(CountNear(Draw(), kBlack), 100 * 100);
}

TEST_F(SceneFixture, SpritesShowInsideOrOutsideMasks) {
    auto white = SolidTexture(4, 4, 0xFFFFFFFFu);
    SpriteRenderer* big = AddSprite("big", white, {0, 0, 0}, 2);  // 2x2 units: the whole view
    big->color = Color(1, 0, 0, 1);
    big->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    // Nothing shows inside a mask that does not exist.
    EXPECT_EQ(CountNear(Draw(), kRed), 0);

    // A round-ish mask: the texels outside a circle are transparent.
    auto dot = SolidTexture(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x - 3.5f) * (x - 3.5f) + (y - 3.5f) * (y - 3.5f) < 12) dot->SetPixel(x, y, 0xFFFFFFFFu);
    GameObject* mg = world.CreateObject("mask");
    mg->localPosition = {-0.5f, 0, 0};
    auto* mask = mg->AddComponent<SpriteMask>();
    mask->sprite = Sprite::Create(dot, 16);  // half a unit across
    const Texture2D& f = Draw();
    EXPECT_TRUE(PixelIs(f, 25, 50, kRed));    // mask centre
    EXPECT_TRUE(PixelIs(f, 75, 50, kBlack));  // elsewhere
    EXPECT_TRUE(PixelIs(f, 14, 39, kBlack));  // the mask's transparent corner
    int inside = CountNear(f, kRed);
    EXPECT_GT(inside, 250);  // the circle of texels, not its square
    EXPECT_LT(inside, 625);

    big->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    const Texture2D& g = Draw();
    EXPECT_TRUE(PixelIs(g, 25, 50, kBlack));
    EXPECT_TRUE(PixelIs(g, 75, 50, kRed));
    EXPECT_EQ(CountNear(g, kRed), 100 * 100 - inside);
}

TEST_F(SceneFixture, MeshesFlatOrTexturedAndPaintTexturesReReadOnlyWhenChanged) {
    GameObject* g = world.CreateObject("area");
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = Quad(-1, -1, 0, 0);  // lower-left quarter of the view
    mr->color = Color(0, 1, 0, 1);
    EXPECT_EQ(CountNear(Draw(), kGreen), 50 * 50);

    auto paint = SolidTexture(2, 2, PackRGBA(255, 255, 255, 255));
    paint->SetPixel(0, 1, PackRGBA(255, 0, 0, 255));  // bottom-left texel: uv (0,0)
    mr->texture = paint;
    mr->color = Color::White();
    const Texture2D& f = Draw();
    EXPECT_TRUE(PixelIs(f, 10, 90, kRed));
    EXPECT_TRUE(PixelIs(f, 40, 60, kWhite));
    EXPECT_EQ(renderer.stats().textureUploads, 1);

    paint->SetPixel(1, 0, PackRGBA(0, 0, 255, 255));  // written but not marked: not re-read yet
    Draw();  // (an opaque texture is drawn in place, so what shows may already be new)
    EXPECT_EQ(renderer.stats().textureUploads, 0);
    paint->MarkChanged();
    EXPECT_TRUE(PixelIs(Draw(), 40, 60, kBlue));
    EXPECT_EQ(renderer.stats().textureUploads, 1);
}

TEST_F(SceneFixture, TrianglesSharingAnEdgeBlendEachPixelOnce) {
    // A translucent quad split along its diagonal: a seam would show as darker or double pixels.
    GameObject* g = world.CreateObject("quad");
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = Quad(-0.735f, -0.605f, 0.665f, 0.595f);
    mr->color = Color(1, 1, 1, 0.5f);
    const Texture2D& f = Draw();
    int once = CountNear(f, {128, 128, 128, 255}, 1), other = 0;
    for (uint32_t t : f.pixels)
        if (!Near(t, {128, 128, 128, 255}, 1) && !Near(t, kBlack, 0)) ++other;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(once, 70 * 60);
}

TEST_F(SceneFixture, LineMeshShowsOnlyItsClipRangeWithRoundEnds) {
    GameObject* g = world.CreateObject("line");
    auto* line = g->AddComponent<LineMesh>();
    line->points = {{-0.8f, 0, 0}, {0, 0, 0}, {0.8f, 0, 0}};
    line->width = 0.2f;  // 10 pixels
    line->color = Color(1, 0, 0, 1);
    const Texture2D& f = Draw();
    EXPECT_TRUE(PixelIs(f, 50, 50, kRed));
    EXPECT_TRUE(PixelIs(f, 50, 46, kRed));
    EXPECT_TRUE(PixelIs(f, 50, 40, kBlack));
    EXPECT_TRUE(PixelIs(f, 92, 50, kRed));    // the round end reaches past the last point
    EXPECT_TRUE(PixelIs(f, 94, 45, kBlack));  // but not into its corner
    line->roundEnds = false;
    EXPECT_TRUE(PixelIs(Draw(), 92, 50, kBlack));

    line->roundEnds = true;
    line->clipTo = 0.5f;
    const Texture2D& h = Draw();
    EXPECT_TRUE(PixelIs(h, 30, 50, kRed));
    EXPECT_TRUE(PixelIs(h, 60, 50, kBlack));
    line->clipFrom = 0.5f;  // an empty range draws nothing
    EXPECT_EQ(CountNear(Draw(), kRed, 250), 0);
}

TEST_F(SceneFixture, ParticleBurstFlies_FadesAndRemovesItsObject) {
    GameObject* g = world.CreateObject("burst");
    auto* pb = g->AddComponent<ParticleBurst>();
    pb->colors = {Color(0, 1, 0, 1)};
    pb->lifetime = 0.5f;
    pb->lifetimeJitter = 0;
    pb->count = 12;
    world.Step(1.0f / 60);
    EXPECT_GT(CountNear(Draw(), kGreen, 40), 0);
    ASSERT_EQ(pb->particles().size(), 12u);
    Vec3 first = pb->particles()[0].pos;
    world.Step(0.1f);
    EXPECT_GT(Distance(pb->particles()[0].pos, first), 0.05f);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(world.Find("burst"), nullptr);
}

TEST_F(SceneFixture, VisibilityFollowsTheViewAndTellsTheObject) {
    SpriteRenderer* s = AddSprite("marker", SolidTexture(4, 4, 0xFFFFFFFFu), {0, 0, 0}, 8);
    auto* probe = s->gameObject()->AddComponent<VisibilityProbe>();
    Draw();
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(probe->shown, 1);
    cam->orthographicSize = 1;
    s->gameObject()->localPosition = {3, 0, 0};
    Draw();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(probe->hidden, 1);
    Draw();
    EXPECT_EQ(probe->shown + probe->hidden, 2);  // told on changes only
}

TEST_F(SceneFixture, ScreenAndWorldPointsRoundTrip) {
    cam->gameObject()->localPosition = {2, 3, -10};
    Vec3 w = cam->ScreenToWorldPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(w.x, 1);
    EXPECT_FLOAT_EQ(w.y, 4);  // top-left of the screen is up-left in the world
    EXPECT_FLOAT_EQ(w.z, 0);
    Vec3 s = cam->WorldToScreenPoint({2.5f, 2.5f, 0});
    EXPECT_FLOAT_EQ(s.x, 75);
    EXPECT_FLOAT_EQ(s.y, 75);
    Rect r = cam->ViewRect();
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.w, 2);
}

TEST_F(SceneFixture, ATextureDrawnMuchSmallerAveragesItsTexelsInPlace) {
    // 64x64 texels of one-texel checks, left half black/white, right half red/blue, in 16x16 pixels.
    auto tex = SolidTexture(64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool odd = (x + y) % 2;
            tex->SetPixel(x, y,
                          x < 32 ? (odd ? 0xFFFFFFFFu : PackRGBA(0, 0, 0, 255))
                                 : (odd ? PackRGBA(255, 0, 0, 255) : PackRGBA(0, 0, 255, 255)));
        }
    AddSprite("checks", tex, {0, 0, 0}, 200);  // 0.32 units: 16 pixels, 4 texels a pixel each way
    const Texture2D& f = Draw();
    for (int y = 43; y < 57; ++y) {
        EXPECT_TRUE(PixelIs(f, 44, y, {128, 128, 128, 255}, 2));
        EXPECT_TRUE(PixelIs(f, 55, y, {128, 0, 128, 255}, 2));
    }
}

TEST_F(SceneFixture, ATextureSqueezedAlongOneAxisAveragesAlongItInsteadOfAliasing) {
    // Stripes four texels wide, squeezed eight times across and not at all down: 64x64 texels in
    // 8x64 pixels. Read too sharp, every pixel lands on the same phase of the stripes and the
    // sprite comes out a solid black or white; read right, it is their grey.
    auto tex = SolidTexture(64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, (x / 4) % 2 ? 0xFFFFFFFFu : PackRGBA(0, 0, 0, 255));
    AddSprite("stripes", tex, {0, 0, 0}, 50)->gameObject()->localScale = {0.125f, 1, 1};
    const Texture2D& f = Draw();
    for (int y = 22; y < 78; y += 5)
        for (int x = 47; x < 53; ++x) EXPECT_TRUE(PixelIs(f, x, y, {128, 128, 128, 255}, 40));
}

TEST_F(SceneFixture, OnlyEnabledRenderersJoinTheDrawListInCreationOrder) {
    auto white = SolidTexture(4, 4, 0xFFFFFFFFu);
    SpriteRenderer* first = AddSprite("first", white, {0, 0, 0}, 4);
    first->color = Color(1, 0, 0, 1);
    SpriteRenderer* second = AddSprite("second", white, {0, 0, 0}, 4);
    second->color = Color(0, 1, 0, 1);
    EXPECT_TRUE(PixelIs(Draw(), 50, 50, kGreen));  // same order and depth: the later one on top

    first->SetEnabled(false);
    second->gameObject()->SetActive(false);
    EXPECT_TRUE(Renderer::Enabled(world).empty());
    EXPECT_TRUE(PixelIs(Draw(), 50, 50, kBlack));

    // Enabled again in the other order: drawn as created, not as enabled.
    second->gameObject()->SetActive(true);
    first->SetEnabled(true);
    ASSERT_EQ(Renderer::Enabled(world).size(), 2u);
    EXPECT_EQ(Renderer::Enabled(world)[0], first);
    EXPECT_TRUE(PixelIs(Draw(), 50, 50, kGreen));

    world.Destroy(second->gameObject());
    world.Step(1.0f / 60);
    EXPECT_TRUE(PixelIs(Draw(), 50, 50, kRed));
}

// A paint texture tells what changed; the renderer copies and halves only that, and what it
// draws from is what a full re-read would give, opaque or not.
TEST(TextureUpload, AChangedRectangleGivesTheSameLevelsAsAFullReRead) {
    for (bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "soft texels" : "opaque");
        Texture2D tex(37, 64, PackRGBA(255, 255, 255, 255));
        for (int y = 0; y < tex.height; ++y)
            for (int x = 0; x < tex.width; x += 3)
                tex.SetPixel(x, y, PackRGBA(uint8_t(7 * x), uint8_t(3 * y), 90, 255));
        if (soft) tex.SetPixel(1, 1, PackRGBA(200, 10, 10, 100));
        tex.MarkChanged();
        CpuBackend renderer;
        MipChain& kept = renderer.UploadMips(tex);
        for (int k = 0; k <= kept.maxLevel(); ++k) kept.Level(k);
        for (int y = 20; y < 29; ++y)
            for (int x = 9; x < 14; ++x) tex.SetPixel(x, y, PackRGBA(10, 200, uint8_t(x * y), 255));
        tex.MarkChanged({9, 20, 14, 29});
        int uploads = renderer.stats.textureUploads;
        MipChain& updated = renderer.UploadMips(tex);
        EXPECT_EQ(renderer.stats.textureUploads, uploads + 1);

        CpuBackend fresh;
        Texture2D copy = tex;
        copy.MarkChanged();
        MipChain& want = fresh.UploadMips(copy);
        ASSERT_EQ(updated.maxLevel(), want.maxLevel());
        for (int k = 0; k <= want.maxLevel(); ++k) {
            SCOPED_TRACE("level " + std::to_string(k));
            EXPECT_EQ(updated.Level(k).pixels, want.Level(k).pixels);
        }
        // An opaque texture is drawn as it is, without a copy of its own.
        EXPECT_EQ(&updated.Level(0) == &tex, !soft);
    }
}

// Art loaded through Resources is sized from its file's header and decoded when first drawn; a
// file that turns out broken draws nothing instead of failing.
TEST_F(SceneFixture, LoadedArtDecodesWhenFirstDrawn) {
    InstallAssetBackends();
    RegisterRenderLoaders();
    auto dir = std::filesystem::temp_directory_path() / "cb_lazy_art";
    std::filesystem::create_directories(dir);
    Texture2D blue(4, 4, PackRGBA(0, 0, 255, 255));
    ASSERT_TRUE(ImageCodec::SavePng(blue, (dir / "blue.png").string()));
    ASSERT_TRUE(ImageCodec::SavePng(blue, (dir / "broken.png").string()));
    std::filesystem::resize_file(dir / "broken.png", 40);  // the header survives, the texels do not
    std::string root = Resources::Root();
    Resources::SetRoot(dir.string());

    auto sprite = Resources::Load<Sprite>("blue");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->width, 4);
    EXPECT_TRUE(sprite->texture->decodePending());
    EXPECT_TRUE(sprite->texture->pixels.empty());
    auto broken = Resources::Load<Sprite>("broken");
    ASSERT_TRUE(broken && broken->texture);

    SpriteRenderer* shown = AddSprite("shown", nullptr, {-0.5f, 0, 0}, 4);
    shown->sprite = sprite;
    SpriteRenderer* bad = AddSprite("bad", nullptr, {0.5f, 0, 0}, 4);
    bad->sprite = broken;
    const Texture2D& f = Draw();
    EXPECT_FALSE(sprite->texture->decodePending());
    EXPECT_TRUE(PixelIs(f, 25, 50, kBlue));
    EXPECT_TRUE(PixelIs(f, 75, 50, kBlack));  // broken: clear texels over the background
    EXPECT_EQ(broken->texture->pixels.size(), 16u);

    Resources::ClearCache();
    Resources::SetRoot(root);
    std::filesystem::remove_all(dir);
}
