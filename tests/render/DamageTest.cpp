// Redrawing only where a frame changed gives the pixels a whole redraw gives: the bot plays
// shipped pictures through the real scenes while a second renderer draws every frame whole, and
// the two frames are compared pixel by pixel; and while the player rubs, a frame redraws a small
// share of the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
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
#include "game/flow/PlayContext.h"
#include "game/services/ThreadDispatcher.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/assets/AssetBackends.h"
#include "platform/headless/HeadlessPlatform.h"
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
        PlayedPicture game(c.w, c.h, c.picture, "trace,paint,next");
        ASSERT_NE(game.backend(), nullptr);
        WholeRedraw whole;
        game.world->AddSystem(&whole);
        int compared = 0, partial = 0, fromBackdrop = 0;
        bool completing = false;
        for (int f = 0; f < 60 * 120 && !game.bot->done() && !game.bot->failed(); ++f) {
            // Every frame of the completion screen's fade, which is drawn from the saved backdrop.
            whole.on = f % 4 == 0 || completing;
            game.Frame();
            UIManager* screen = play::Screen();
            completing = screen && screen->CompleteScreen && screen->CompleteScreen->activeInHierarchy();
            if (!whole.on) continue;
            fromBackdrop += game.backend()->restoredPixels() > 0;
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
        EXPECT_GT(fromBackdrop, 20) << "the fade starts from the backdrop";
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

// The backend's two shortcuts, a frame at a time against the same calls drawn whole: an opaque
// rectangle hides what lies under it, and while only the calls at the top change (a screen
// fading in), what lies under them comes from the copy saved the frame before.
namespace {

template <int Width, int Height>
struct TwoBackendsOf {
    static constexpr int W = Width, H = Height;
    CpuBackend quick, whole;
    DrawList list;
    std::shared_ptr<Texture2D> art = std::make_shared<Texture2D>(32, 32);
    TwoBackendsOf() {
        whole.damageTracking = false;
        quick.stripPixels = whole.stripPixels = 7 * W;  // strips that cut through every rectangle
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) art->SetPixel(x, y, 0xFF000000u | uint32_t(x * 8) | uint32_t(y * 8) << 8);
    }
    struct Drawer {
        CpuBackend& to;
        DrawList& list;
        void Rect(float x0, float y0, float x1, float y1, uint32_t premul, const Texture2D* tex = nullptr,
                  DrawMask mask = DrawMask::None) {
            DrawPaint p;
            p.color = premul;
            p.texture = tex;
            p.mask = mask;
            float tw = tex ? float(tex->width) : 0, th = tex ? float(tex->height) : 0;
            DrawVertex v[4] = {{x0, y0, 0, 0}, {x1, y0, tw, 0}, {x1, y1, tw, th}, {x0, y1, 0, th}};
            list.Quad(p, v);
            if (premul == 0) to.Mask(list, list.cmds.back());  // no colour: a mask
            else to.Draw(list, list.cmds.back());
        }
    };
    // Both backends draw the frame; returns the largest channel difference between them.
    template <class F>
    int Frame(F&& draw) {
        for (CpuBackend* b : {&quick, &whole}) {
            list.Clear();
            b->BeginFrame(W, H);
            b->Clear(0xFF202020u);
            Drawer d{*b, list};
            draw(d);
            b->EndFrame();
        }
        int x = 0, y = 0;
        return MaxDifference(quick.Frame(), whole.Frame(), x, y);
    }
    // A picture of many calls, moved by `shift` pixels.
    void Picture(Drawer& d, float shift = 0) {
        d.Rect(4 + shift, 6, 60 + shift, 70, 0xFFFFFFFFu, art.get());
        for (int i = 0; i < 6; ++i) d.Rect(10.5f + 9 * i, 40.25f + 5 * i, 30.5f + 9 * i, 90, 0x80402010u);
    }
};
using TwoBackends = TwoBackendsOf<96, 128>;

// A premultiplied colour of the given alpha.
uint32_t Tint(int alpha, int r = 200, int g = 200, int b = 200) {
    return uint32_t(alpha) << 24 | uint32_t(b * alpha / 255) << 16 | uint32_t(g * alpha / 255) << 8 |
           uint32_t(r * alpha / 255);
}

}  // namespace

TEST(DamageShortcuts, AFadeOverAStillPictureIsDrawnFromTheSavedBackdrop) {
    TwoBackends b;
    // The fade: a full-screen gray and a card over the picture, their alpha rising to opaque.
    auto fade = [&](int alpha) {
        return [&b, alpha](TwoBackends::Drawer& d) {
            b.Picture(d);
            d.Rect(0, 0, TwoBackends::W, TwoBackends::H, Tint(alpha));
            d.Rect(20, 30, 70, 90, Tint(alpha, 240, 120, 60));
        };
    };
    ASSERT_EQ(b.Frame(fade(0)), 0);
    int restored = 0;
    for (int a = 17; a <= 255; a += 17) {
        ASSERT_EQ(b.Frame(fade(a)), 0) << "alpha " << a;
        restored += b.quick.restoredPixels() > 0;
    }
    EXPECT_GE(restored, 12) << "all but the first two fade frames start from the backdrop";
    EXPECT_TRUE(b.quick.backdrop().allocated());

    // Under the opaque screen the picture may move: nothing of it shows, so nothing is redrawn.
    ASSERT_EQ(b.Frame([&](TwoBackends::Drawer& d) {
        b.Picture(d, 3);
        d.Rect(0, 0, TwoBackends::W, TwoBackends::H, Tint(255));
        d.Rect(20, 30, 70, 90, Tint(255, 240, 120, 60));
    }),
              0);
    EXPECT_EQ(b.quick.redrawnPixels(), 0);
}

// The backdrop's pixels are written into ahead, in frames that redraw little, and what they hold
// stays: the frame that saves into them pays no first touch, and a later fade still finds them.
TEST(DamageShortcuts, TheBackdropIsMadeAheadInQuietFramesAndKept) {
    TwoBackends b;
    const int W = TwoBackends::W, H = TwoBackends::H;
    auto still = [&](TwoBackends::Drawer& d) { b.Picture(d); };
    ASSERT_EQ(b.Frame(still), 0);
    EXPECT_FALSE(b.quick.backdrop().allocated()) << "the first frame is drawn whole and has no time to spare";
    ASSERT_EQ(b.Frame(still), 0);
    EXPECT_TRUE(b.quick.backdrop().warm()) << "a small frame's share is larger than this screen";
    // A fade saves into it and draws from it; long quiet stretches later it is still there, and
    // the next fade is drawn from it again.
    for (int round = 0; round < 2; ++round) {
        int restored = 0;
        for (int a = 17; a <= 255; a += 17) {
            ASSERT_EQ(b.Frame([&](TwoBackends::Drawer& d) {
                b.Picture(d);
                d.Rect(0, 0, W, H, Tint(a));
            }),
                      0)
                << "round " << round << " alpha " << a;
            restored += b.quick.restoredPixels() > 0;
        }
        EXPECT_GE(restored, 12) << "round " << round;
        for (int f = 0; f < 200; ++f)
            ASSERT_EQ(b.Frame([&](TwoBackends::Drawer& d) { b.Picture(d, float(f % 2)); }), 0);
        EXPECT_TRUE(b.quick.backdrop().warm());
    }
}

// A call under the saved backdrop goes in the middle of a fade (a word that was fading out under
// it): only that call's box is drawn from below, the rest still comes from the backdrop.
TEST(DamageShortcuts, ACallGoingUnderAFadeRedrawsOnlyItsBoxInFull) {
    TwoBackends b;
    const int W = TwoBackends::W, H = TwoBackends::H;
    auto frame = [&](int alpha, bool word) {
        return b.Frame([&](TwoBackends::Drawer& d) {
            b.Picture(d);
            if (word) d.Rect(40, 20, 80, 34, Tint(60, 250, 250, 0));
            d.Rect(0, 0, W, H, Tint(alpha));
        });
    };
    for (int a = 0; a <= 100; a += 10) ASSERT_EQ(frame(a, true), 0) << "alpha " << a;
    ASSERT_GT(b.quick.restoredPixels(), 0);
    ASSERT_EQ(frame(110, false), 0);
    EXPECT_EQ(b.quick.redrawnPixels(), W * H);
    EXPECT_GE(b.quick.restoredPixels(), W * H * 3 / 4) << "only the word's box drawn from below";
    ASSERT_EQ(frame(120, false), 0);
    EXPECT_EQ(b.quick.restoredPixels(), W * H) << "the backdrop holds the whole frame again";
}

// A fade that stops half-way while a card moves over it: the backdrop is saved again under the
// card, from the fade blended as the older copy comes back; a fade over part of the screen only
// is blended over that part.
TEST(DamageShortcuts, AFadeHeldHalfWayUnderAMovingCardKeepsTheWholeRedrawsPixels) {
    TwoBackends b;
    const int W = TwoBackends::W, H = TwoBackends::H;
    auto frame = [&](int alpha, float cardAt, float fadeTop) {
        return b.Frame([&](TwoBackends::Drawer& d) {
            b.Picture(d);
            d.Rect(0, fadeTop, W, H, Tint(alpha, 250, 240, 230));
            d.Rect(6 + cardAt, 10, 76 + cardAt, 110, Tint(200, 40, 80, 200), b.art.get());
        });
    };
    for (float top : {0.0f, 50.5f}) {
        int restored = 0;
        for (int a = 0; a <= 120; a += 8) ASSERT_EQ(frame(a, 0, top), 0) << "alpha " << a << " top " << top;
        for (int f = 1; f <= 12; ++f) {
            ASSERT_EQ(frame(120, float(f), top), 0) << "card at " << f << " top " << top;
            restored += b.quick.restoredPixels() > 0;
        }
        EXPECT_EQ(restored, 12) << "every frame starts from a backdrop, top " << top;
    }
}

// Told a screen is coming over what is drawn so far, the backend saves it a band of rows a frame
// while a small part of it moves; the screen's first frame then starts from that copy.
TEST(DamageShortcuts, ABackdropAskedForAheadIsMadeABandAFrameAndTheScreenStartsFromIt) {
    TwoBackends b;
    const int W = TwoBackends::W, H = TwoBackends::H;
    auto frame = [&](int f, int screen) {
        return b.Frame([&](TwoBackends::Drawer& d) {
            b.Picture(d);
            d.Rect(40 + float(f % 5), 20, 80, 34, Tint(120, 250, 250, 0));  // a word drifting
            d.to.BackdropHere();
            d.Rect(0, 100, 30, 120, 0xFF00FF00u);  // the UI
            if (screen) d.Rect(0, 0, W, H, Tint(screen));
        });
    };
    ASSERT_EQ(frame(0, 0), 0);
    long long most = 0;
    for (int f = 1; f < 24; ++f) {
        ASSERT_EQ(frame(f, 0), 0) << "frame " << f;
        most = std::max(most, b.quick.redrawnPixels());
    }
    EXPECT_LT(most, W * H / 4) << "a band and the word a frame, not the whole frame";
    ASSERT_EQ(frame(23, 30), 0);  // the word stands still as the screen comes
    EXPECT_EQ(b.quick.restoredPixels(), W * H) << "the screen's first frame draws over the copy";
    // As it fades in, the copy moves up under it: beside the UI it holds the frame there already.
    for (int a = 60; a <= 240; a += 30) {
        ASSERT_EQ(frame(23, a), 0) << "alpha " << a;
        EXPECT_EQ(b.quick.restoredPixels(), W * H) << "alpha " << a;
    }
}

// A sprite that moves under an opaque part of the UI while the copy is made is never saved into
// it there (it does not show): when the screen comes, the rest of the frame still comes from the
// copy and only that part is drawn from below, with the whole redraw's pixels.
TEST(DamageShortcuts, AScreenComingOverAHoleInTheCopyStartsFromTheCopyAroundIt) {
    TwoBackends b;
    const int W = TwoBackends::W, H = TwoBackends::H;
    auto frame = [&](int f, int screen) {
        return b.Frame([&](TwoBackends::Drawer& d) {
            b.Picture(d);
            d.Rect(40 + float(f % 5), 20, 80, 34, Tint(120, 250, 250, 0));  // moving under the bar
            d.to.BackdropHere();
            d.Rect(32, 16, 96, 40, 0xFF00FF00u);  // an opaque bar of the UI over it
            if (screen) d.Rect(0, 0, W, H, Tint(screen));
        });
    };
    for (int f = 0; f < 24; ++f) ASSERT_EQ(frame(f, 0), 0) << "frame " << f;
    for (int a = 30; a <= 240; a += 30) {
        ASSERT_EQ(frame(23, a), 0) << "alpha " << a;  // it stands still as the screen comes
        EXPECT_GE(b.quick.restoredPixels(), W * H * 3 / 4) << "alpha " << a << ": all but the bar from the copy";
    }
}

TEST(DamageShortcuts, ChangesUnderOrBesideCoversGiveTheWholeRedrawsPixels) {
    using D = TwoBackends::Drawer;
    const int W = TwoBackends::W, H = TwoBackends::H;
    // Each case is a run of frames; every frame must equal the whole redraw.
    struct Case {
        const char* name;
        std::function<void(TwoBackends&, D&, int)> frame;
    };
    const Case cases[] = {
        {"the picture moves now and then while a fade stands over it",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d, float(f / 4));
             d.Rect(0, 0, W, H, Tint(std::min(255, 40 + 10 * f)));
         }},
        {"a fade whose first changed call moves down the list",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d);
             if (f > 4) d.Rect(5, 5, 50, 50, 0xFF0000FFu);
             d.Rect(0, 0, W, H, Tint(10 * f));
         }},
        {"the calls that change move up the list, over part of the screen",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d);
             d.Rect(0, 0, W, H, Tint(std::min(40 + 20 * f, 100)));
             d.Rect(0, 0, W, 40, Tint(f < 4 ? 30 : 30 + 10 * f, 250, 40, 40));
             d.Rect(0, 40, W, H, Tint(f < 8 ? 20 : 20 + 5 * f, 40, 40, 250));
         }},
        {"an opaque strip over part of a moving call",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d, float(f));
             d.Rect(0, 100.5f, W, H, 0xFFFFFFFFu);
             d.Rect(0.25f, 0.75f, 50.5f, 20.5f, 0xFF00FF00u);
         }},
        {"a masked call drawn over a cover",
         [&](TwoBackends&, D& d, int f) {
             d.Rect(10, 10, 40 + float(f), 60, 0);  // a mask
             d.Rect(0, 0, W, H, 0xFF0000FFu);
             d.Rect(0, 0, W, H, 0xFFFF0000u, nullptr, DrawMask::VisibleInside);
             d.Rect(30, 30, 60, 60 + float(f), 0x80008000u);
         }},
        {"a cover that comes and goes",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d, float(f / 3));
             if (f % 5 < 3) d.Rect(0, 0, W, 64, 0xFF808080u);
         }},
        {"a fade under an opaque panel over part of the picture, then the panel goes",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d);
             d.Rect(0, 0, W, H, Tint(10 + 5 * f));
             if (f < 8) d.Rect(0, 50, 64, 80, 0xFFFFFFFFu);
         }},
        {"calls under a fade go and come",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d);
             if (f < 5 || f > 10) d.Rect(40, 20, 80.5f, 34, Tint(120, 250, 250, 0));
             if (f > 7) d.Rect(8, 100, 30, 120 - float(f), 0xFF00FF00u);
             d.Rect(0, 0, W, H, Tint(10 * f));
             d.Rect(20, 30, 70, 90, Tint(10 * f, 240, 120, 60));
         }},
        {"a call under a fade changes where an opaque panel over it hides it, then the panel goes",
         [&](TwoBackends& b, D& d, int f) {
             b.Picture(d, float(std::min(f, 6) / 2));
             if (f < 9) d.Rect(0, 0, 72, 96, 0xFF406080u);
             d.Rect(0, 0, W, H, Tint(8 * f));
         }},
    };
    for (const Case& c : cases) {
        TwoBackends b;
        for (int f = 0; f < 14; ++f) {
            int d = b.Frame([&](D& to) { c.frame(b, to, f); });
            if (d == 0) continue;
            ADD_FAILURE() << c.name << ": frame " << f << " differs by " << d;
            break;
        }
    }
}

// A burst as an area is done: its sparks come under the outline and its word over it, a corner
// button goes, and the rest of the calls stay as they were. Only what came and went is redrawn.
TEST(DamageShortcuts, CallsThatComeInTwoPlacesRedrawOnlyTheirBoxes) {
    TwoBackendsOf<640, 640> b;
    using D = TwoBackendsOf<640, 640>::Drawer;
    auto frame = [&](bool burst) {
        return b.Frame([&](D& d) {
            d.Rect(20, 30, 600, 600, 0xFFFFFFFFu, b.art.get());
            if (burst)
                for (int k = 0; k < 3; ++k) d.Rect(300.5f + 5 * k, 300, 320.5f + 5 * k, 320, Tint(200, 250, 200, 40));
            for (int i = 0; i < 4; ++i) d.Rect(40.5f + 150 * i, 50, 140.5f + 150 * i, 590, Tint(90, 20, 20, 20));
            if (burst) d.Rect(200, 400, 300, 440, Tint(220, 250, 250, 250));
            if (!burst) d.Rect(560, 4, 600, 24, 0xFF00FF00u);
        });
    };
    ASSERT_EQ(frame(false), 0);
    ASSERT_EQ(frame(false), 0);
    const long long most = 33 * 22 + 102 * 42 + 42 * 22;  // the sparks, the word and the button, a pixel round each
    ASSERT_EQ(frame(true), 0);
    EXPECT_LE(b.quick.redrawnPixels(), most);
    ASSERT_EQ(frame(false), 0);
    EXPECT_LE(b.quick.redrawnPixels(), most);
}

// A pen leaning across its square, as the game draws it: a sprite clear but for a diagonal
// stroke, moving a fraction of a pixel a frame over a picture (a little reduced, enlarged, from
// its halved levels), fading, going and coming again. Every frame is the whole redraw's, and a
// move redraws the stroke's staircase of bands, not the square.
TEST(DamageShortcuts, ASpriteRedrawsOnlyWhereItsTexelsAreNotClear) {
    const int W = 720, H = 800, side = 256;
    auto pen = std::make_shared<Texture2D>(side, side, 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (std::abs(x + y - side) < 24) pen->SetPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    TwoBackends art;  // its picture's texture
    struct Case {
        const char* name;
        float size;
        bool mipmapped, bilinear;
        long long most;  // pixels a frame that moves it may redraw (0: not checked)
    } cases[] = {
        {"smoothed", 560, false, true, 560 * 560 / 2},
        {"nearest", 560, false, false, 560 * 560 / 2},
        {"enlarged", 700, false, true, 0},
        {"reduced to its halved levels", 120, true, true, 0},
    };
    for (const Case& c : cases) {
        CpuBackend quick, whole;
        whole.damageTracking = false;
        DrawList list;
        auto quad = [&](CpuBackend& to, float x, float y, float w, float h, const Texture2D* tex, uint32_t tint) {
            DrawPaint p;
            p.texture = tex;
            p.color = tint;
            p.mipmapped = c.mipmapped;
            p.bilinear = c.bilinear;
            float tw = tex ? float(tex->width) : 0, th = tex ? float(tex->height) : 0;
            DrawVertex v[4] = {{x, y, 0, 0}, {x + w, y, tw, 0}, {x + w, y + h, tw, th}, {x, y + h, 0, th}};
            list.Quad(p, v);
            to.Draw(list, list.cmds.back());
        };
        long long most = 0;
        for (int f = 0; f < 24; ++f) {
            const float m = float(std::max(0, f - 2)), x = 20 + 0.35f * m, y = 40 + 0.6f * m;
            // Still at first, then moving; it fades out and back, goes for two frames and comes again.
            const uint32_t tint = f >= 14 && f < 18 ? Tint(255 - 40 * (f - 13), 255, 255, 255) : 0xFFFFFFFFu;
            for (CpuBackend* b : {&quick, &whole}) {
                list.Clear();
                b->BeginFrame(W, H);
                b->Clear(0xFF202020u);
                quad(*b, 10, 30, 600, 700, art.art.get(), 0xFFFFFFFFu);
                for (int i = 0; i < 5; ++i) quad(*b, 15.5f + 90 * i, 100.25f + 70 * i, 300, 500, nullptr, 0x80402010u);
                if (f != 19 && f != 20) quad(*b, x, y, c.size, c.size, pen.get(), tint);
                quad(*b, 500, 720, 200, 60, nullptr, 0xFF00FF00u);
                b->EndFrame();
            }
            int px = 0, py = 0;
            ASSERT_EQ(MaxDifference(quick.Frame(), whole.Frame(), px, py), 0)
                << c.name << ": frame " << f << " at (" << px << "," << py << ")";
            if (f > 2 && f < 14) most = std::max(most, quick.redrawnPixels());
        }
        if (c.most) {
            EXPECT_LT(most, c.most) << c.name;
        }
    }
}

// Where its texels lie never makes a sprite's damage larger than its box: alone, beside a word
// drifting and a burst's sparks, or among many small sprites that all move (too many rows to
// merge well: the boxes are taken then).
TEST(DamageBoxes, ASpritesRowsNeverDamageMoreThanItsBox) {
    const int W = 1536, H = 2048, side = 256;
    auto pen = std::make_shared<Texture2D>(side, side, 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (std::abs(x + y - side) < 24) pen->SetPixel(x, y, 0xFF000000u);
    auto spark = std::make_shared<Texture2D>(32, 32, 0xFFFFFFFFu);
    DrawList list;
    auto quad = [&](FrameRecord& r, float x, float y, float size, const Texture2D* tex) {
        DrawPaint p;
        p.texture = tex;
        float t = float(tex->width);
        DrawVertex v[4] = {{x, y, 0, 0}, {x + size, y, t, 0}, {x + size, y + size, t, t}, {x, y + size, 0, t}};
        list.Quad(p, v);
        r.Draw(list, list.cmds.back());
    };
    auto frame = [&](FrameRecord& r, int f, int sparks, bool word) {
        list.Clear();
        r.Begin(W, H);
        r.Clear(0xFF202020u);
        for (int k = 0; k < sparks; ++k)
            quad(r, 100 + 47 * float(k % 30) + float(f), 300 + 53 * float(k / 30), 40, spark.get());
        if (word) quad(r, 500, 900 - 2 * float(f), 380, spark.get());
        quad(r, 400 + 1.5f * float(f), 700 + 0.5f * float(f), 700, pen.get());
    };
    auto area = [](const std::vector<ScreenBox>& boxes) {
        long long a = 0;
        for (const ScreenBox& b : boxes) a += b.area();
        return a;
    };
    auto unknown = [](const Texture2D*, uint64_t, uint64_t, bool& known) {
        known = false;
        return TexelRect{};
    };
    struct Case {
        const char* name;
        int sparks;
        bool word;
        double most;  // of the box damage
    } cases[] = {{"the pen alone", 0, false, 0.5},
                 {"beside a drifting word and a dozen sparks", 12, true, 1.0},
                 // More rows and boxes than merge one by one: gathered into clusters, the pen
                 // keeps to its rows.
                 {"beside a drifting word and a burst's sixteen sparks", 16, true, 0.8},
                 {"among many small sprites", 90, false, 1.0}};
    for (const Case& c : cases) {
        FrameRecord a, b;
        SpriteShapes shapes;
        frame(a, 0, c.sparks, c.word);
        frame(b, 1, c.sparks, c.word);
        const long long rows = area(b.DamageSince(a, unknown, nullptr, nullptr, &shapes));
        const long long boxes = area(b.DamageSince(a, unknown));
        EXPECT_LE(double(rows), c.most * double(boxes)) << c.name;
    }
}

// Damage rectangles come out apart from one another and hold every pixel that went in; two that
// overlap across a corner are not redrawn as the box around both.
TEST(DamageBoxes, MergedBoxesHoldThePixelsInBoxesApart) {
    std::mt19937 rng(7);
    auto upTo = [&](int n) { return int(rng() % uint32_t(n)); };
    for (int round = 0; round < 200; ++round) {
        std::vector<ScreenBox> in;
        int n = 1 + upTo(round % 2 ? 12 : 120);  // many: gathered into clusters
        for (int k = 0; k < n; ++k) {
            int x = upTo(300), y = upTo(300);
            in.push_back({x, y, x + 1 + upTo(200), y + 1 + upTo(200)});
        }
        std::vector<ScreenBox> out = MergeBoxes(in);
        ScreenBox all;
        for (const ScreenBox& b : in) all = all.Union(b);
        long long covered = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            covered += out[i].area();
            for (size_t j = i + 1; j < out.size(); ++j)
                ASSERT_TRUE(out[i].Intersect(out[j]).empty()) << "round " << round;
        }
        ASSERT_LE(covered, all.area()) << "round " << round;
        for (const ScreenBox& b : in)
            for (int y = b.y0; y < b.y1; y += 7)
                for (int x = b.x0; x < b.x1; x += 7) {
                    bool inside = std::any_of(out.begin(), out.end(), [&](const ScreenBox& o) {
                        return x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1;
                    });
                    ASSERT_TRUE(inside) << "round " << round << " pixel " << x << "," << y;
                }
    }
    // The picture's box and the pen's, across its top-right corner; then the same while the
    // camera moves, the picture's calls each before and after, with a burst's sparks and the
    // pen's ink specks over the picture.
    std::vector<ScreenBox> moving{{300, 800, 1200, 1700}, {700, 350, 1400, 1000}};
    for (int k = 0; k < 6; ++k) moving.push_back({300 + k, 800 + 2 * k, 1200 + k, 1700 - k});
    for (int k = 0; k < 40; ++k) moving.push_back({1100 + k, 950 + k, 1150 + k, 1000 + k});
    const ScreenBox around{300, 350, 1400, 1700};
    // A burst's sparks at two far corners; ink specks left along a diagonal stroke.
    std::vector<ScreenBox> corners, specks;
    for (int k = 0; k < 20; ++k) corners.push_back({40 + 9 * k, 60 + 7 * k, 60 + 9 * k, 80 + 7 * k});
    for (int k = 0; k < 20; ++k) corners.push_back({1300 + 9 * k, 1800 + 7 * k, 1320 + 9 * k, 1820 + 7 * k});
    for (int k = 0; k < 70; ++k) specks.push_back({200 + 15 * k, 300 + 20 * k, 208 + 15 * k, 308 + 20 * k});
    struct Case {
        const char* name;
        std::vector<ScreenBox> in;
        long long most;
    } cases[] = {
        {"the pen across the picture's corner", {moving.begin(), moving.begin() + 2}, around.area() * 9 / 10},
        {"sparks and specks over the moving picture", moving, around.area() * 9 / 10},
        // Its parts outside the picture's box would join into it again, round and round.
        {"a spark across the picture's corner", {{0, 0, 600, 600}, {590, 500, 650, 620}}, 600 * 600 + 60 * 120},
        {"sparks at two far corners", corners, 2 * 200 * 160},
        {"ink specks along a stroke", specks, 1043LL * 1388 / 4},
    };
    for (const Case& c : cases) {
        long long area = 0;
        for (const ScreenBox& b : MergeBoxes(c.in)) area += b.area();
        EXPECT_LE(area, c.most) << c.name;
    }
}
