#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Texture.h"

using namespace cb;

namespace {

// A 2x2 area whose only triangle is the lower-left half, so the upper-right half of the texture
// lies outside the mask. The corner vertex makes the uv box square.
std::shared_ptr<Mesh> HalfSquare() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->triangles = {0, 1, 2};
    return m;
}

struct PaintFixture : ::testing::Test {
    World world;
    GameObject* area = nullptr;
    PaintableTexture* tex = nullptr;
    PaintableMesh* sw = nullptr;
    PaintFill* fill = nullptr;
    ColorCounter* counter = nullptr;
    PaintSphere* sphere = nullptr;
    ColorReference* red = nullptr;
    ColorReference* white = nullptr;
    const Vec3 origin{10, -3, 0};  // the area's world position: every hit goes world -> local

    void SetUp() override {
        world.MakeCurrent();
        area = world.CreateObject("area");
        area->localPosition = origin;
        tex = area->AddComponent<PaintableTexture>();
        tex->SetMesh(HalfSquare());
        tex->SetSize(64, 64);
        sw = area->AddComponent<PaintableMesh>();
        fill = area->AddComponent<PaintFill>();
        counter = area->AddComponent<ColorCounter>();
        GameObject* pen = world.CreateObject("pen");
        sphere = pen->AddComponent<PaintSphere>();
        sphere->color = {1, 0, 0, 1};
        sphere->radius = 0.2f;
        sphere->hardness = 1;
        red = world.CreateObject("red")->AddComponent<ColorReference>();
        red->color = {1, 0, 0, 1};
        white = world.CreateObject("white")->AddComponent<ColorReference>();
        white->color = Color::White();
    }
    Vec3 At(float lx, float ly) const { return origin + Vec3{lx, ly, 0}; }
    uint32_t TexelAt(float lx, float ly) {
        Vec2 t = tex->WorldToTexel(At(lx, ly));
        return tex->texture()->GetPixel(int(t.x), int(t.y));
    }
};

TEST_F(PaintFixture, BrushPaintsInsideTheMaskOnly) {
    std::vector<uint32_t> before = tex->texture()->pixels;
    EXPECT_EQ(sphere->HitPoint(At(1.6f, 1.6f)), 0) << "upper-right half is outside the triangle";
    EXPECT_EQ(tex->texture()->pixels, before);

    EXPECT_GT(sphere->HitPoint(At(0.5f, 0.5f)), 0);
    EXPECT_EQ(TexelAt(0.5f, 0.5f), PackRGBA(255, 0, 0, 255));
    const auto& cov = tex->coverage();
    for (size_t i = 0; i < cov.size(); ++i)
        if (!cov[i]) {
            ASSERT_EQ(tex->texture()->pixels[i], before[i]) << "texel " << i << " outside the mask";
        }

    // A hit straddling the diagonal paints only the covered side.
    sphere->HitPoint(At(1.0f, 1.0f));
    EXPECT_EQ(TexelAt(0.9f, 0.9f), PackRGBA(255, 0, 0, 255));
    EXPECT_EQ(TexelAt(1.1f, 1.1f), PackRGBA(255, 255, 255, 255));
}

TEST_F(PaintFixture, ChannelMaskKeepsTheTexturesAlpha) {
    tex->clearColor = {1, 1, 1, 0.5f};
    tex->SetSize(64, 64);
    sphere->UseColourOnlyBlend();
    sphere->HitPoint(At(0.5f, 0.5f));
    EXPECT_EQ(TexelAt(0.5f, 0.5f), PackRGBA(255, 0, 0, 128));

    sphere->channelMask = {1, 1, 1, 1};
    sphere->HitPoint(At(0.5f, 0.5f));
    EXPECT_EQ(TexelAt(0.5f, 0.5f), PackRGBA(255, 0, 0, 255));
}

TEST(BrushFalloff, FallsWithDistanceAndRisesWithHardness) {
    for (float h : {0.0f, 0.3f, 0.7f, 1.0f}) {
        EXPECT_FLOAT_EQ(BrushFalloff(0, h), 1);
        EXPECT_FLOAT_EQ(BrushFalloff(1, h), 0);
        float prev = 2;
        for (float d = 0; d <= 1.0001f; d += 0.01f) {
            float f = BrushFalloff(d, h);
            EXPECT_LE(f, prev) << "h " << h << " d " << d;
            EXPECT_GE(f, BrushFalloff(d, h - 0.3f)) << "a harder brush is never weaker";
            prev = f;
        }
    }
}

TEST_F(PaintFixture, SoftDabFadesFromItsCentre) {
    sphere->hardness = 0;
    sphere->radius = 0.5f;  // 16 texels
    sphere->HitPoint(At(0.6f, 0.6f));
    Vec2 c = tex->WorldToTexel(At(0.6f, 0.6f));
    int y = int(c.y), prevGreen = -1;
    for (int x = int(c.x); x < int(c.x) + 18; ++x) {
        int green = int((tex->texture()->GetPixel(x, y) >> 8) & 255);  // white -> red lowers green
        EXPECT_GE(green, prevGreen) << "x " << x;
        prevGreen = green;
    }
    EXPECT_LT((tex->texture()->GetPixel(int(c.x), y) >> 8) & 255, 10u);
    EXPECT_EQ(prevGreen, 255) << "beyond the rim the texel is untouched";
}

TEST_F(PaintFixture, RadiusIsInWorldUnitsUnderTheObjectsScale) {
    area->localScale = {2, 2, 1};  // 4x4 world units over 64 texels: 16 texels a unit
    sphere->radius = 0.5f;         // 8 texels
    int n = sphere->HitPoint(origin + Vec3{1.0f, 1.0f, 0});
    EXPECT_NEAR(n, 3.14159f * 64, 14);
}

TEST_F(PaintFixture, FillPaintsEveryTexelAndTheSwitchGuardsBoth) {
    fill->color = {0, 0, 1, 1};
    EXPECT_TRUE(fill->Apply());
    for (uint32_t p : tex->texture()->pixels) ASSERT_EQ(p, PackRGBA(0, 0, 255, 255));

    sw->SetEnabled(false);
    fill->color = Color::White();
    EXPECT_FALSE(fill->Apply());
    EXPECT_EQ(sphere->HitPoint(At(0.5f, 0.5f)), 0);
    for (uint32_t p : tex->texture()->pixels) ASSERT_EQ(p, PackRGBA(0, 0, 255, 255));

    sw->SetEnabled(true);
    EXPECT_GT(sphere->HitPoint(At(0.5f, 0.5f)), 0);
    area->SetActive(false);  // an inactive area is off too
    EXPECT_EQ(sphere->HitPoint(At(0.2f, 0.2f)), 0);
}

TEST_F(PaintFixture, RatioFollowsPaintAndFills) {
    int covered = tex->coveredTexels();
    EXPECT_GT(covered, 64 * 64 / 2 - 64);
    EXPECT_LT(covered, 64 * 64 / 2 + 64);
    EXPECT_EQ(counter->Total(), covered);
    EXPECT_EQ(counter->GetRatio(red), 0);
    EXPECT_EQ(counter->GetCount(white), 0) << "unpainted paper is no colour";
    fill->color = {1, 0, 0, 1};
    fill->Apply();
    EXPECT_FLOAT_EQ(counter->GetRatio(red), 1);
    red->color = {0, 1, 0, 1};  // the picked colour changed: nothing is in it yet
    EXPECT_EQ(counter->GetRatio(red), 0);
    ColorReference* none = nullptr;
    EXPECT_EQ(counter->GetCount(none), 0);
}

// A white target on white paper is not done before it is painted; an erase (a full fill in the
// paper's colour) makes the texels unpainted again, however white they look.
TEST_F(PaintFixture, AWhiteTargetNeedsPaintLikeAnyOther) {
    const Color nearWhite{250 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1};
    white->color = nearWhite;
    EXPECT_EQ(counter->GetRatio(white), 0);
    sphere->color = nearWhite;
    ASSERT_GT(sphere->HitPoint(At(0.5f, 0.5f)), 0);
    int painted = counter->GetCount(white);
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, counter->Total());
    counter->Recount();
    EXPECT_EQ(counter->GetCount(white), painted) << "the painted texels survive a recount";
    fill->color = nearWhite;
    fill->Apply();
    EXPECT_FLOAT_EQ(counter->GetRatio(white), 1) << "a fill in the colour paints every texel";
    fill->color = Color::White();
    fill->Apply();
    EXPECT_EQ(counter->GetCount(white), 0) << "erased";
}

// The invariant the coverage read depends on: after any sequence of hits, the counts kept up to
// date texel by texel equal a recount from scratch.
TEST_F(PaintFixture, IncrementalCountsEqualAFullRecount) {
    // A second counter with its own mask mesh (the whole square) sees texels the first does not.
    auto whole = std::make_shared<Mesh>(*HalfSquare());
    whole->triangles = {0, 1, 2, 2, 1, 3};
    GameObject* other = world.CreateObject("other");
    auto* counter2 = other->AddComponent<ColorCounter>();
    counter2->SetTexture(tex);
    counter2->SetMaskMesh(whole);
    ColorReference* blue = world.CreateObject("blue")->AddComponent<ColorReference>();
    blue->color = {0, 0, 1, 1};
    counter->threshold = counter2->threshold = 0.25f;

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    const Color palette[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, Color::White(), {0.5f, 0.2f, 0.9f, 1}};
    auto check = [&](int step) {
        int seenRed = counter->GetCount(red), seenBlue = counter->GetCount(blue), seenWhite = counter->GetCount(white);
        int seen2 = counter2->GetCount(red);
        counter->Recount();
        counter2->Recount();
        ASSERT_EQ(seenRed, counter->GetCount(red)) << "step " << step;
        ASSERT_EQ(seenBlue, counter->GetCount(blue)) << "step " << step;
        ASSERT_EQ(seenWhite, counter->GetCount(white)) << "step " << step;
        ASSERT_EQ(seen2, counter2->GetCount(red)) << "step " << step;
    };
    counter->GetCount(red);
    counter2->GetCount(red);
    for (int i = 0; i < 400; ++i) {
        sphere->color = palette[rng() % 4];
        sphere->opacity = 0.2f + 0.8f * u(rng);
        sphere->hardness = u(rng);
        sphere->radius = 0.05f + 0.4f * u(rng);
        sphere->channelMask = (i % 3 == 0) ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0};
        sphere->HitPoint(At(-0.3f + 2.6f * u(rng), -0.3f + 2.6f * u(rng)));
        if (i % 50 == 49) check(i);
    }
    EXPECT_GT(counter->GetCount(red), 0);
    // Paint lands only on the triangle, so the larger mask sees the same red and more white.
    EXPECT_EQ(counter2->GetCount(red), counter->GetCount(red));
    EXPECT_GT(counter2->Total(), counter->Total());
}

// After a fill the counts come from the texels as they are, whether the fill left one value
// everywhere (one lookup will do) or not (a kept channel that differs, a partial blend, a replace
// too weak to take): each case against a count made here texel by texel.
TEST_F(PaintFixture, CountsAfterAFillMatchTheTexels) {
    struct Case {
        const char* name;
        Color color;
        float opacity;
        BlendMode mode;
        Color channels;
    };
    const Case cases[] = {
        {"full fill", {1, 0, 0, 1}, 1, BlendMode::AlphaBlend, {1, 1, 1, 1}},
        {"alpha kept where the dabs left it", {1, 0, 0, 1}, 1, BlendMode::AlphaBlend, {1, 1, 1, 0}},
        {"half blend", {1, 0, 0, 1}, 0.5f, BlendMode::AlphaBlend, {1, 1, 1, 1}},
        {"replace", {1, 0, 0, 1}, 1, BlendMode::Replace, {1, 1, 1, 1}},
    };
    const uint8_t* cover = nullptr;
    auto byTexel = [&](const ColorReference* ref) {
        const uint32_t want = PackColor(ref->color);
        int n = 0;
        const auto& px = tex->texture()->pixels;
        cover = tex->coverage().data();
        for (size_t i = 0; i < px.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 4; ++c) {
                int k = int((px[i] >> (8 * c)) & 255) - int((want >> (8 * c)) & 255);
                d += k * k;
            }
            n += cover[i] && tex->painted(i) && d <= 650;  // within the threshold: floor((0.1 * 255)^2)
        }
        return n;
    };
    for (const Case& c : cases) {
        tex->SetSize(64, 64);
        // Paint that moves the alpha, so that a fill keeping it leaves more than one value.
        sphere->color = {0, 0, 1, 0.5f};
        sphere->channelMask = {0, 0, 0, 1};
        sphere->HitPoint(At(0.5f, 0.5f));
        fill->color = c.color;
        fill->opacity = c.opacity;
        fill->blendMode = c.mode;
        fill->channelMask = c.channels;
        fill->Apply();
        EXPECT_EQ(counter->GetCount(red), byTexel(red)) << c.name;
        EXPECT_EQ(counter->Total(), tex->coveredTexels()) << c.name;
    }
    EXPECT_EQ(counter->GetCount(red), counter->Total()) << "the last fill replaced every texel";
}

// A recount from scratch against the texels read one by one, on sizes whose rows do not come in
// whole groups of texels, with soft dabs of several colours (many values, short runs) and a hard
// one last (a wide run of one value).
TEST_F(PaintFixture, RecountMatchesTheTexelsAtAnySize) {
    ColorReference* blue = world.CreateObject("blue")->AddComponent<ColorReference>();
    blue->color = {0, 0, 1, 1};
    const std::vector<ColorReference*> refs = {red, white, blue};
    auto nearest = [&](uint32_t texel) {
        int best = -1, bestD = 650 + 1;  // within the threshold: floor((0.1 * 255)^2)
        for (size_t r = 0; r < refs.size(); ++r) {
            const uint32_t want = PackColor(refs[r]->color);
            int d = 0;
            for (int c = 0; c < 4; ++c) {
                int k = int((texel >> (8 * c)) & 255) - int((want >> (8 * c)) & 255);
                d += k * k;
            }
            if (d < bestD) bestD = d, best = int(r);
        }
        return best;
    };
    const int sizes[][2] = {{64, 64}, {37, 23}, {16, 1}, {5, 3}, {200, 9}};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    int redSeen = 0;
    for (const auto& size : sizes) {
        tex->SetSize(size[0], size[1]);
        const Color palette[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0.98f, 0.02f, 0.03f, 1}, {0.5f, 0.2f, 0.9f, 1}};
        for (int i = 0; i < 40; ++i) {
            sphere->color = palette[rng() % 4];
            const bool hard = i == 39;  // last, so that its run of one value stays
            sphere->hardness = hard ? 1 : u(rng);
            sphere->opacity = hard ? 1 : 0.3f + 0.7f * u(rng);
            sphere->radius = hard ? 0.6f : 0.1f + 0.3f * u(rng);
            sphere->HitPoint(At(2 * u(rng), 2 * u(rng)));
        }
        std::vector<int> want(refs.size() + 1, 0);
        const auto& px = tex->texture()->pixels;
        const auto& cover = tex->coverage();
        for (size_t i = 0; i < px.size(); ++i) {
            if (!cover[i]) continue;
            int k = tex->painted(i) ? nearest(px[i]) : -1;
            ++want[k < 0 ? refs.size() : size_t(k)];
        }
        counter->Recount();
        const std::string at = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        for (size_t r = 0; r < refs.size(); ++r) EXPECT_EQ(counter->GetCount(refs[r]), want[r]) << at << " ref " << r;
        redSeen += want[0];
        EXPECT_EQ(counter->Total(), tex->coveredTexels()) << at;
    }
    EXPECT_GT(redSeen, 0);
}

// The texture tells the renderer it holds one value only when every texel holds it: after fills
// of every kind, dabs and a remake.
TEST_F(PaintFixture, TheRendererHearsOfOneValueOnlyWhenEveryTexelHoldsIt) {
    struct Step {
        const char* name;
        int kind;  // 0 fill, 1 dab, 2 remake
        Color color;
        float opacity;
        Color channels;
        bool oneValue;  // the renderer must hear of it (the others: it must not be told wrong)
    };
    const Step steps[] = {
        {"made cleared", 2, {}, 1, {}, true},
        {"full fill", 0, {1, 0, 0, 1}, 1, {1, 1, 1, 1}, true},
        {"dab over it", 1, {0, 0, 1, 1}, 1, {}, false},
        {"full fill over the dab", 0, {0, 1, 0, 1}, 1, {1, 1, 1, 1}, true},
        {"half blend over one value", 0, {1, 0, 0, 1}, 0.5f, {1, 1, 1, 1}, false},
        {"erase", 0, Color::White(), 1, {1, 1, 1, 1}, true},
        {"dab of clear alpha", 1, {0, 0, 1, 0.2f}, 1, {}, false},
        {"fill keeping the dab's alpha", 0, {1, 0, 0, 1}, 1, {1, 1, 1, 0}, false},
    };
    for (const Step& s : steps) {
        if (s.kind == 2) {
            tex->SetSize(48, 48);
        } else if (s.kind == 1) {
            sphere->color = s.color;
            sphere->channelMask = s.color.a < 1 ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
            sphere->HitPoint(At(0.5f, 0.5f));
        } else {
            fill->color = s.color;
            fill->opacity = s.opacity;
            fill->channelMask = s.channels;
            fill->Apply();
        }
        tex->FlushChanges();
        const auto& px = tex->texture()->pixels;
        uint32_t v = 0;
        const bool told = tex->texture()->filledWith(v);
        if (s.oneValue) {
            EXPECT_TRUE(told) << s.name;
        }
        if (told) {
            EXPECT_EQ(std::count(px.begin(), px.end(), v), std::ptrdiff_t(px.size())) << s.name;
        }
    }
}

TEST_F(PaintFixture, TextureIsMarkedChangedOncePerFrame) {
    world.Step(1.0f / 60);
    uint64_t v = tex->texture()->version();
    std::vector<uint32_t> before = tex->texture()->pixels;
    for (int i = 0; i < 5; ++i) sphere->HitPoint(At(0.3f + 0.1f * i, 0.4f));
    EXPECT_EQ(tex->texture()->version(), v) << "not before the frame's end";
    world.Step(1.0f / 60);
    EXPECT_EQ(tex->texture()->version(), v + 1);
    // It says which texels changed: a box around the dabs, not the whole texture.
    const Texture2D& t = *tex->texture();
    TexelRect r = t.ChangedSince(v);
    EXPECT_LT(size_t(r.x1 - r.x0) * size_t(r.y1 - r.y0), t.pixels.size() / 2);
    int outside = 0, inside = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            if (t.GetPixel(x, y) == before[size_t(y) * t.width + x]) continue;
            bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    world.Step(1.0f / 60);
    EXPECT_EQ(tex->texture()->version(), v + 1) << "a frame without paint uploads nothing";
}

TEST_F(PaintFixture, BadInputDoesNotPaintOrCrash) {
    tex->SetSize(0, 100000);  // bad content: falls back to a small texture
    EXPECT_EQ(tex->width, 128);
    EXPECT_EQ(tex->texture()->width, 128);
    sphere->radius = -1;
    EXPECT_EQ(sphere->HitPoint(At(0.5f, 0.5f)), 0);
    sphere->radius = 0.2f;
    EXPECT_EQ(sphere->HitPoint({std::nanf(""), 0, 0}), 0);

    auto broken = std::make_shared<Mesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}};
    broken->triangles = {0, 1, 7};  // index out of range
    tex->SetMesh(broken);
    EXPECT_EQ(tex->coveredTexels(), 0);
    EXPECT_EQ(counter->Total(), 0);
    EXPECT_EQ(counter->GetRatio(red), 0);
}

}  // namespace

namespace {
TEST_F(PaintFixture, CounterAddedBeforeItsTextureStillFollowsPaint) {
    GameObject* g = world.CreateObject("late");
    g->localPosition = origin;
    auto* c = g->AddComponent<ColorCounter>();
    EXPECT_EQ(c->Total(), 0);
    auto* t = g->AddComponent<PaintableTexture>();
    t->SetMesh(HalfSquare());
    t->SetSize(32, 32);
    g->AddComponent<PaintableMesh>();
    EXPECT_EQ(c->GetCount(red), 0);
    sphere->HitPoint(At(0.5f, 0.5f));
    int seen = c->GetCount(red);
    EXPECT_GT(seen, 0);
    c->Recount();
    EXPECT_EQ(c->GetCount(red), seen);
}

// The dab written the slow, obvious way: every texel of the buffer, its world distance from the
// centre, its weight from the profile, the blend, the kept channels.
uint32_t ReferenceBlend(uint32_t ov, uint32_t col, uint32_t w, BlendMode mode, uint32_t keep) {
    uint32_t nv = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t o = (ov >> (8 * c)) & 255, t = (col >> (8 * c)) & 255;
        uint32_t v = mode == BlendMode::Replace ? (w >= 128 ? t : o) : (o * (256 - w) + t * w + 128) >> 8;
        nv |= v << (8 * c);
    }
    return (nv & ~keep) | (ov & keep);
}

// The brush works on several texels at once with a plain loop for a row's ragged end; every
// texel must come out as the one-at-a-time reference says, whatever the dab's shape, the mask,
// the blend and the kept channels.
TEST(PaintDabOnBuffers, MatchesTheTexelByTexelReference) {
    const int w = 37, h = 29;
    std::mt19937 rng(7);
    std::vector<uint32_t> start(size_t(w * h));
    for (uint32_t& p : start) p = rng();
    std::vector<uint8_t> mask(size_t(w * h));
    for (uint8_t& m : mask) m = uint8_t(rng() % 4 != 0);
    struct Case {
        float cx, cy, radius, m00, m01, m10, m11, hardness, strength;
        BlendMode mode;
        uint32_t keep;
        bool masked;
    };
    const Case cases[] = {
        {18.3f, 14.6f, 9.0f, 1, 0, 0, 1, 0.6f, 1.0f, BlendMode::AlphaBlend, 0xff000000u, true},
        {2.0f, 3.5f, 6.5f, 1, 0, 0, 1, 0.0f, 0.5f, BlendMode::AlphaBlend, 0, false},
        {30.7f, 20.2f, 0.9f, 0.1f, 0.02f, -0.03f, 0.12f, 1.0f, 1.0f, BlendMode::AlphaBlend, 0x0000ff00u, true},
        {18.0f, 14.0f, 40.0f, 1, 0, 0, 1, 0.3f, 0.8f, BlendMode::Replace, 0, true},  // larger than the buffer
        {10.0f, 10.0f, 3.0f, 0.5f, 0.5f, -0.5f, 0.5f, 0.8f, 1.0f, BlendMode::Replace, 0xff0000ffu, false},
    };
    for (const Case& c : cases) {
        DabProfile profile;
        profile.Build(c.hardness, c.strength);
        std::vector<uint32_t> got = start, want = start;
        DabTarget target{got.data(), w, h, c.masked ? mask.data() : nullptr};
        DabShape shape{{c.cx, c.cy}, c.radius, c.m00, c.m01, c.m10, c.m11};
        DabInk ink{0xff2040e0u, c.keep, c.mode};
        std::vector<TexelChange> log;
        int changed = PaintDab(target, shape, profile, ink, &log);

        int wantChanged = 0, nearRim = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y * w + x);
                if (c.masked && !mask[i]) continue;
                float dx = float(x) + 0.5f - c.cx, dy = float(y) + 0.5f - c.cy;
                float wx = c.m00 * dx + c.m01 * dy, wy = c.m10 * dx + c.m11 * dy;
                double share = (double(wx) * wx + double(wy) * wy) / (double(c.radius) * c.radius);
                if (share >= 1) continue;
                double steps = share * DabProfile::kSteps;
                // A texel whose distance sits on a step of the profile may round either way.
                if (std::fabs(steps - std::round(steps)) < 1e-3) ++nearRim;
                want[i] = ReferenceBlend(start[i], ink.color, profile.weight[size_t(steps)], c.mode, c.keep);
                wantChanged += want[i] != start[i];
            }
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i];
        EXPECT_LE(differing, nearRim) << "case at " << c.cx << "," << c.cy;
        EXPECT_NEAR(changed, wantChanged, nearRim);
        ASSERT_EQ(log.size(), size_t(changed));
        for (const TexelChange& t : log) {
            EXPECT_EQ(t.before, start[t.index]);
            EXPECT_NE(got[t.index], start[t.index]);
        }
        if (c.masked) {
            for (size_t i = 0; i < got.size(); ++i) {
                if (!mask[i]) {
                    EXPECT_EQ(got[i], start[i]) << "outside the mask at " << i;
                }
            }
        }
    }
}

}  // namespace
