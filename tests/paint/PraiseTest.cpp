/*
 * Places the completion template in a world with one orthographic camera and checks its word of
 * praise, its lifetime and its spark count. SetUp makes the world current and puts the asset
 * backends, content root and particle loader in place, which Place depends on when it loads the
 * prefab. Time moves only through world.Step, so each test steps at least one frame after placing
 * before it looks for the word or counts sparks.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/AddTextWithParticle.h"
#include "game/services/device/QualitySettings.h"
#include "platform/assets/AssetBackends.h"
#include "scenes/ParticleLoader.h"

using namespace cb;

namespace {

// The shipped completion template, placed as a finished area places it (turned -90 degrees about
// x at the area's middle point), under a phone's main camera framing a picture.
struct Praise : ::testing::Test {
    World world;
    Camera* cam = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        InstallAssetBackends();
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        RegisterParticleLoader();
        Screen::Set(540, 960, 160);
        // A fixed seed, so that random draws repeat from run to run.
        Random::Seed(3);
        GameObject* g = world.CreateObject("Main Camera");
        g->localPosition = {0, 0, -1};
        cam = g->AddComponent<Camera>();
        cam->orthographicSize = 3;
    }
    void TearDown() override { Resources::ClearCache(); }

    GameObject* Place(Vec3 at) {
        auto prefab = Resources::Load<Prefab>("Particles/CompletionParticle");
        if (!prefab) return nullptr;
        return Instantiate(*prefab, at, {-90, 0, 0});
    }
    // Rounds to whole frames of 1/60 s: Wait(1.0f) gives int(60.5) = 60 steps.
    void Wait(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
    }
};

TEST_F(Praise, AWordRisesFromTheBurstFacingThePlayerAndGoesWithTheTemplate) {
    GameObject* burst = Place({0.1f, 0.6f, 0});
    ASSERT_NE(burst, nullptr);
    // Turns false once the template is destroyed, which the raw pointers cannot tell.
    Ref<GameObject> placed(burst);
    world.Step(1.0f / 60);
    GameObject* word = world.Find("CompletionParticle/Praise");
    ASSERT_NE(word, nullptr) << "the template carries its word of praise";
    auto* r = word->GetComponent<SpriteRenderer>();
    ASSERT_NE(r->sprite, nullptr);
    EXPECT_GT(r->color.a, 0.95f) << "shown at once";
    // Facing the camera: a real width and height on screen, not seen edge-on.
    Bounds b = r->bounds();
    EXPECT_GT(b.extents.x, 0.5f);
    EXPECT_GT(b.extents.y, 0.1f);

    Wait(1.0f);
    EXPECT_FALSE(burst->GetComponent<ParticleBurst>()->isPlaying()) << "the sparks are over";
    // Must hold before r is read again, since the word goes away with the template.
    ASSERT_TRUE(placed) << "but the word is still fading";
    EXPECT_GT(r->color.a, 0.05f);
    EXPECT_LT(r->color.a, 0.9f);
    Wait(1.0f);
    EXPECT_FALSE(placed) << "the template removes itself once the word has faded";
}

TEST_F(Praise, TheWordStartsWhollyOnScreenWhereverTheAreaEnds) {
    Rect view = cam->ViewRect();
    // Right of the middle, low on the left, and the middle itself, as the camera looks at x = y =
    // 0.
    for (Vec3 at : {Vec3{1.6f, 0.06f, 0}, Vec3{-1.7f, -2.9f, 0}, Vec3{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        ASSERT_NE(Place(at), nullptr);
        world.Step(1.0f / 60);
        GameObject* word = world.Find("CompletionParticle/Praise");
        ASSERT_NE(word, nullptr);
        auto* r = word->GetComponent<SpriteRenderer>();
        Bounds b = r->bounds();
        EXPECT_GE(b.min().x, view.x - 1e-3f);
        EXPECT_LE(b.max().x, view.x + view.w + 1e-3f);
        EXPECT_GE(b.min().y, view.y - 1e-3f);
        EXPECT_LE(b.max().y, view.y + view.h + 1e-3f);
        // The template goes before the next pass, or Find could return this word again under the
        // same path.
        world.Destroy(word->parent());
        world.Step(1.0f / 60);
    }
}

// The memory class reaches the effects: a device at quality level 0 flies half the sparks.
TEST_F(Praise, ALowMemoryDeviceFliesHalfTheSparks) {
    int counts[2];
    for (int level : {0, 1}) {
        QualitySettings::SetQualityLevel(level);
        GameObject* burst = Place({0, 0, 0});
        ASSERT_NE(burst, nullptr);
        world.Step(1.0f / 60);
        counts[level] = int(burst->GetComponent<ParticleBurst>()->particles().size());
        world.Destroy(burst);
        world.Step(1.0f / 60);
    }
    // The level is static and would outlive this test.
    QualitySettings::SetQualityLevel(1);
    // With a single spark the halved count would also be 1, and the comparison below would show
    // nothing.
    EXPECT_GT(counts[1], 1);
    // Half, rounded up: 15 sparks become 8.
    EXPECT_EQ(counts[0], (counts[1] + 1) / 2);
}

}  // namespace
