// Redrawing only where a frame changed gives the pixels a whole redraw gives: the bot plays
// shipped pictures through the real scenes while a second renderer draws every frame whole, and
// the two frames are compared pixel by pixel; and while the player rubs, a frame redraws a small
// share of the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "app/BotPlayedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/CpuBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/LevelManager.h"
#include "game/services/ThreadDispatcher.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAssets.h"
#include "scenes/GameScenes.h"
#include "tests/render/RenderTestUtil.h"

namespace fs = std::filesystem;
using namespace cb;

namespace {

// The game as the app runs it headless, the bot playing one picture.
struct PlayedPicture {
    BotPlayedGame run;
    std::unique_ptr<World>& world = run.world;
    std::unique_ptr<Platform>& platform = run.platform;
    Bot*& bot = run.bot;

    static BotPlayedGame::Screen At(int w, int h) {
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        return {w, h, ""};
    }
    PlayedPicture(int w, int h, int picture, const std::string& plan) : run("damage", At(w, h), false) {
        keys::CharacterId.Set(picture);
        run.Start(names::kGameplayScene, plan);
    }
    void Frame() { run.Frame(); }
    CpuBackend* backend() { return dynamic_cast<CpuBackend*>(&platform->renderer().backend()); }
};

// A whole redraw, in the same stage of the frame as the game's renderer and right after it, on
// the frames that are compared.
struct WholeRedraw : WorldSystem {
    SceneRenderer renderer;
    bool on = false;
    explicit WholeRedraw(long stripPixels = CpuBackend{}.stripPixels) {
        auto& cpu = static_cast<CpuBackend&>(renderer.backend());
        cpu.damageTracking = false;
        cpu.stripPixels = stripPixels;
    }
    void Render(World& world) override {
        if (on) renderer.Render(world);
    }
};

// The largest difference of any channel of any pixel.
int MaxDifference(const Texture2D& a, const Texture2D& b, int& x, int& y) {
    int worst = 0;
    for (int j = 0; j < a.height; ++j)
        for (int i = 0; i < a.width; ++i) {
            uint32_t p = a.GetPixel(i, j), q = b.GetPixel(i, j);
            for (int s = 0; s < 32; s += 8) {
                int d = std::abs(int((p >> s) & 255) - int((q >> s) & 255));
                if (d > worst) worst = d, x = i, y = j;
            }
        }
    return worst;
}

}  // namespace

TEST(DamageTracking, EveryFrameOfAPlayedPictureEqualsAWholeRedraw) {
    struct Case {
        int w, h, picture;
    };
    // A phone screen on the first picture; a tablet's proportions on another, whose areas read
    // halved levels of their paint.
    for (Case c : {Case{360, 640, 0}, Case{384, 512, 7}}) {
        SCOPED_TRACE("picture " + std::to_string(c.picture) + " at " + std::to_string(c.w));
        PlayedPicture game(c.w, c.h, c.picture, "trace,paint");
        ASSERT_NE(game.backend(), nullptr);
        WholeRedraw whole;
        game.world->AddSystem(&whole);
        int compared = 0, partial = 0;
        for (int f = 0; f < 60 * 120 && !game.bot->done() && !game.bot->failed(); ++f) {
            whole.on = f % 4 == 0;
            game.Frame();
            if (!whole.on) continue;
            int x = 0, y = 0;
            int d = MaxDifference(game.platform->renderer().frame(), whole.renderer.frame(), x, y);
            if (d > 2 && std::getenv("DAMAGE_DUMP")) {
                ImageCodec::SavePng(game.platform->renderer().frame(), "/tmp/perf_dmg_a.png");
                ImageCodec::SavePng(whole.renderer.frame(), "/tmp/perf_dmg_b.png");
            }
            ASSERT_LE(d, 2) << "frame " << f << " at (" << x << "," << y << ")";
            ++compared;
            partial += game.backend()->redrawnPixels() < (long long)c.w * c.h;
        }
        game.world->RemoveSystem(&whole);
        EXPECT_TRUE(game.bot->done());
        EXPECT_GT(partial, compared / 2) << "most frames redraw part of the screen";
    }
}

// A frame drawn in strips (here a few rows high, an odd number, so that bands, masks and
// triangles cross many of their edges) is the frame drawn in one pass, to the bit, and counts
// the triangles it draws once.
TEST(DamageTracking, AFrameDrawnInStripsEqualsOneDrawnInOnePass) {
    const int w = 384, h = 512;
    for (int picture : {0, 7}) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        PlayedPicture game(w, h, picture, "trace,paint");
        WholeRedraw strips(5L * w), onePass(0);
        game.world->AddSystem(&strips);
        game.world->AddSystem(&onePass);
        int compared = 0;
        for (int f = 0; f < 60 * 120 && !game.bot->done() && !game.bot->failed(); ++f) {
            strips.on = onePass.on = f % 16 == 0;
            game.Frame();
            if (!strips.on) continue;
            int x = 0, y = 0;
            ASSERT_EQ(MaxDifference(strips.renderer.frame(), onePass.renderer.frame(), x, y), 0)
                << "frame " << f << " at (" << x << "," << y << ")";
            ASSERT_EQ(strips.renderer.stats().triangles, onePass.renderer.stats().triangles) << "frame " << f;
            ++compared;
        }
        game.world->RemoveSystem(&strips);
        game.world->RemoveSystem(&onePass);
        EXPECT_TRUE(game.bot->done());
        EXPECT_GT(compared, 20);
    }
}

TEST(DamageTracking, RubbingRedrawsASmallShareOfTheScreen) {
    const int w = 540, h = 960;
    PlayedPicture game(w, h, 0, "trace,paint");
    auto painting = [&] { return game.bot->CurrentStep() == "paint" && game.bot->holding(); };
    for (int f = 0; f < 60 * 120 && !painting(); ++f) game.Frame();
    ASSERT_TRUE(painting());
    long long redrawn = 0;
    const int frames = 120;
    for (int f = 0; f < frames; ++f) {
        game.Frame();
        redrawn += game.backend()->redrawnPixels();
    }
    EXPECT_LT(double(redrawn) / frames, 0.25 * w * h);
}

// The realistic reveal's way of drawing: masks added one after another over a sprite whose texels
// change in a corner, drawn by both ways every frame.
using cb::testing::SceneFixture;

TEST_F(SceneFixture, GrowingMasksAndChangedTexelsRedrawAsAWholeFrameDoes) {
    auto tex = std::make_shared<Texture2D>(32, 32, 0xFF2040A0u);
    tex->bilinear = true;
    SpriteRenderer* big = AddSprite("big", tex, {0, 0, 0}, 16);  // 2x2 units: the whole view, enlarged
    big->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto dot = cb::testing::SolidTexture(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x - 3.5f) * (x - 3.5f) + (y - 3.5f) * (y - 3.5f) < 12) dot->SetPixel(x, y, 0xFFFFFFFFu);
    SceneRenderer whole;
    static_cast<CpuBackend&>(whole.backend()).damageTracking = false;
    auto* backend = dynamic_cast<CpuBackend*>(&renderer.backend());
    ASSERT_NE(backend, nullptr);
    int partial = 0;
    // Even frames add a mask; odd ones change the texel under the centre of the last one.
    for (int i = 0; i < 12; ++i) {
        Vec2 at{-0.8f + 0.26f * float(i / 2), 0.2f * float(i / 2 % 3)};
        if (i % 2 == 0) {
            GameObject* mg = world.CreateObject("mask" + std::to_string(i));
            mg->localPosition = {at.x, at.y, 0};
            mg->AddComponent<SpriteMask>()->sprite = Sprite::Create(dot, 16);
        } else {
            int tx = int((at.x + 1) * 16), ty = int((1 - at.y) * 16);
            tex->SetPixel(tx, ty, 0xFF00FF00u);
            tex->MarkChanged({tx, ty, tx + 1, ty + 1});
        }
        const Texture2D& f = Draw();
        whole.Draw(world, W, H);
        int x = 0, y = 0;
        ASSERT_EQ(MaxDifference(f, whole.frame(), x, y), 0) << "frame " << i << " at (" << x << "," << y << ")";
        partial += backend->redrawnPixels() < W * H;
    }
    EXPECT_GT(partial, 6);
}
