// A paint texture made ahead, a band of rows at a time, is the texture made at once: the same
// texels, coverage and counts, whatever part of it was ready when the texture was first used.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

using namespace cb;

namespace {

// A fan of thin triangles inside a box that is wider than tall (the uv box is not square), with
// one triangle pointing past the vertices (bad content, skipped).
std::shared_ptr<Mesh> Fan() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1.5f, 1.6f, 0}, {0, 1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 0.625f}, {0.5f, 1}, {0, 0.625f}};
    m->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 9};
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->triangles = {0, 1, 2};
    m->RecalculateBounds();
    return m;
}

struct Area {
    GameObject* object = nullptr;
    PaintableTexture* tex = nullptr;
    ColorCounter* counter = nullptr;
};

// An area as the pictures have it: the mesh on its renderer, the texture and a counter beside it.
Area MakeArea(World& world, std::shared_ptr<Mesh> mesh) {
    Area a;
    a.object = world.CreateObject("area");
    if (mesh) a.object->AddComponent<MeshRenderer>()->mesh = std::move(mesh);
    a.tex = a.object->AddComponent<PaintableTexture>();
    a.counter = a.object->AddComponent<ColorCounter>();
    return a;
}

void ExpectSameTexture(PaintableTexture& made, PaintableTexture& expected, const std::string& what) {
    ASSERT_EQ(made.texture()->width, expected.texture()->width) << what;
    ASSERT_EQ(made.texture()->height, expected.texture()->height) << what;
    EXPECT_TRUE(made.texture()->pixels == expected.texture()->pixels) << what;
    EXPECT_TRUE(made.coverage() == expected.coverage()) << what;
    EXPECT_EQ(made.coveredTexels(), expected.coveredTexels()) << what;
    EXPECT_EQ(made.WorldToTexel({1.2f, 0.7f, 0}), expected.WorldToTexel({1.2f, 0.7f, 0})) << what;
}

}  // namespace

TEST(PaintSetUpAhead, MadeInBandsEqualsMadeAtOnceWhateverWasReady) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        int side, band, steps;  // steps done before first use; -1: until ready
    };
    const Case cases[] = {
        {"fan, ready", Fan(), 64, 7, -1},       {"fan, one row a band", Fan(), 48, 1, -1},
        {"fan, half ready", Fan(), 64, 5, 4},   {"fan, one band", Fan(), 64, 16, 1},
        {"fan, nothing done", Fan(), 64, 8, 0}, {"triangle, band past the end", Triangle(), 40, 1000, -1},
        {"no mesh", nullptr, 32, 8, -1},
    };
    for (const Case& c : cases) {
        World world;
        world.MakeCurrent();
        Area ahead = MakeArea(world, c.mesh), atOnce = MakeArea(world, c.mesh);
        ColorReference* red = world.CreateObject("red")->AddComponent<ColorReference>();
        red->color = {1, 0, 0, 1};
        ahead.tex->Prepare(c.side, c.side);
        int steps = 0;
        if (c.steps < 0) {
            while (!ahead.tex->PrepareRows(c.band)) ASSERT_LT(++steps, 10000) << c.name;
        } else {
            for (int i = 0; i < c.steps; ++i) ASSERT_FALSE(ahead.tex->PrepareRows(c.band)) << c.name;
        }
        ahead.tex->SetSize(c.side, c.side);
        atOnce.tex->SetSize(c.side, c.side);
        ExpectSameTexture(*ahead.tex, *atOnce.tex, c.name);
        EXPECT_EQ(ahead.counter->Total(), atOnce.counter->Total()) << c.name;
        EXPECT_EQ(ahead.counter->GetCount(red), 0) << c.name;
        EXPECT_TRUE(ahead.tex->PrepareRows(1)) << c.name << ": nothing left once the texture is made";
    }
}

// A texture first used before anything set its size is made at the prepared size, from what
// was prepared; a later SetSize at that size keeps it.
TEST(PaintSetUpAhead, FirstUseTakesThePreparedSize) {
    World world;
    world.MakeCurrent();
    Area ahead = MakeArea(world, Fan()), atOnce = MakeArea(world, Fan());
    ahead.tex->Prepare(96, 96);
    ahead.tex->PrepareRows(32);
    EXPECT_GT(ahead.tex->coveredTexels(), 0);
    const uint64_t version = ahead.tex->texture()->version();
    ahead.tex->SetSize(96, 96);
    EXPECT_EQ(ahead.tex->texture()->version(), version) << "an untouched texture at its size stays as it is";
    atOnce.tex->SetSize(96, 96);
    ExpectSameTexture(*ahead.tex, *atOnce.tex, "first use");
}

// What was made ahead for another size, mesh or paper colour is not what the game asks for:
// the texture is made afresh, as if nothing had been prepared.
TEST(PaintSetUpAhead, PreparedForSomethingElseIsMadeAfresh) {
    enum Change { OtherSize, OtherMesh, OtherPaper };
    for (Change change : {OtherSize, OtherMesh, OtherPaper}) {
        World world;
        world.MakeCurrent();
        Area ahead = MakeArea(world, Fan()), atOnce = MakeArea(world, Fan());
        ahead.tex->Prepare(64, 64);
        while (!ahead.tex->PrepareRows(16)) {}
        int side = 64;
        if (change == OtherSize) side = 40;
        if (change == OtherMesh) ahead.tex->mesh = atOnce.tex->mesh = Triangle();
        if (change == OtherPaper) ahead.tex->clearColor = atOnce.tex->clearColor = {0.9f, 0.9f, 0.8f, 1};
        ahead.tex->SetSize(side, side);
        atOnce.tex->SetSize(side, side);
        ExpectSameTexture(*ahead.tex, *atOnce.tex, "change " + std::to_string(int(change)));
    }
}

// Asking for the same size again remakes a texture that has paint on it: the paint goes and
// the counts with it (only an untouched texture is kept).
TEST(PaintSetUpAhead, TheSameSizeAgainStillClearsPaint) {
    World world;
    world.MakeCurrent();
    Area a = MakeArea(world, Triangle());
    a.object->AddComponent<PaintableMesh>();
    a.tex->SetSize(64, 64);
    ColorReference* red = world.CreateObject("red")->AddComponent<ColorReference>();
    red->color = {1, 0, 0, 1};
    auto* brush = world.CreateObject("pen")->AddComponent<PaintSphere>();
    brush->color = red->color;
    brush->radius = 0.3f;
    brush->hardness = 1;
    ASSERT_GT(brush->HitPoint({0.5f, 0.5f, 0}), 0);
    ASSERT_GT(a.counter->GetCount(red), 0);
    EXPECT_TRUE(a.tex->anyPainted());

    a.tex->SetSize(64, 64);
    for (uint32_t p : a.tex->texture()->pixels) ASSERT_EQ(p, PackColor(Color::White()));
    EXPECT_FALSE(a.tex->anyPainted());
    EXPECT_EQ(a.counter->GetCount(red), 0);
    EXPECT_EQ(a.counter->Total(), a.tex->coveredTexels());
}
