// Whole frames of the game as a player's device runs them: the shipped content loaded through the
// real scene builders and picture instantiator, the bot's finger tracing or rubbing through the
// real pointer path, the world stepped and the frame drawn offscreen, at a phone's (540x960,
// 1080x1920) and a tablet's (1536x2048) screen. Pictures: the first main picture, the heaviest
// main picture and the heaviest special picture (most outline points and triangles, found at
// start so that the pick follows the content).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/BotPlayedGame.h"
#include "bench/FrameProbe.h"
#include "content/format/PictureIO.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CpuBackend.h"
#include "engine/render/Texture.h"
#include "game/flow/LevelManager.h"
#include "game/paint/PaintColors.h"
#include "game/services/ThreadDispatcher.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/assets/AssetBackends.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScenes.h"

namespace fs = std::filesystem;
using namespace cb;

namespace {

constexpr float kDt = 1.0f / 60;

// The weight of a picture for drawing: outline points plus area triangles.
size_t Weight(const std::string& resourcePath) {
    PictureTemplate pic;
    PictureError err;
    if (!ReadPictureFile(PictureFilePath(COLORBOOK_CONTENT_DIR, resourcePath), pic, err)) return 0;
    size_t w = 0;
    for (const auto& s : pic.segments) w += s.points.size();
    for (const auto& a : pic.areas) w += a.mesh.TriangleCount();
    return w;
}

// The heaviest picture of a category, as its number.
int Heaviest(const std::string& category) {
    int best = 0;
    size_t bestWeight = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(COLORBOOK_CONTENT_DIR) / "Categories" / category, ec)) {
        if (e.path().extension() != ".pic") continue;
        std::string stem = e.path().stem().string();
        if (stem.empty() || !std::all_of(stem.begin(), stem.end(), ::isdigit)) continue;
        size_t w = Weight("Categories/" + category + "/" + stem);
        if (w > bestWeight) {
            bestWeight = w;
            best = std::stoi(stem);
        }
    }
    return best;
}

enum class Phase { Tracing, Painting };
enum class Pick { First, HeaviestMain, HeaviestSpecial };

// The game as the app runs it headless, with the bot playing one picture.
struct Game {
    BotPlayedGame run;
    std::unique_ptr<World>& world = run.world;
    std::unique_ptr<Platform>& platform = run.platform;
    Bot*& bot = run.bot;
    std::string label;

    static BotPlayedGame::Screen At(int w, int h) {
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        return {w, h, ""};
    }
    Game(int w, int h, Pick pick, Phase phase, const std::string& plan = "") : run("bench", At(w, h)) {
        std::string scene = names::kGameplayScene;
        int n = 0;
        if (pick == Pick::HeaviestMain) n = Heaviest("0");
        if (pick == Pick::HeaviestSpecial) {
            n = Heaviest("2");
            keys::SpecialLevel.Set(n);
            LevelManager::isSpecialUnlock = true;
            scene = names::kGalleryScene;
        } else {
            keys::CharacterId.Set(n);
        }
        label = (pick == Pick::HeaviestSpecial ? "special:" : "main:") + std::to_string(n);
        run.Start(scene, !plan.empty() ? plan : pick == Pick::HeaviestSpecial ? "paint" : "trace,paint");
        if (!plan.empty()) return;
        // Up to the phase without drawing, then a second of it drawn, as a player sees it.
        run.PlayUndrawnUntilHolding(phase == Phase::Tracing ? "trace" : "paint");
        for (int f = 0; f < 60; ++f) Frame();
    }
    ~Game() { LevelManager::isSpecialUnlock = false; }
    void Frame() { run.Frame(); }
    bool Playing(Phase phase) const {
        return bot->CurrentStep() == (phase == Phase::Tracing ? "trace" : "paint") && !bot->done();
    }
};

// Where a frame's time went: the scene switch (and the events before it), the update (first
// frames, per-frame calls, routines (the bot's too), tweens, queues), the render, and the rest
// (end-of-frame routines, destroyed objects, the store's commit, the present). Two stamps sit
// round the renderer among the world's systems; the second's queue drain also tells the late
// part of the update (LateUpdate and the main-thread queues).
struct FrameSplit {
    using Clock = std::chrono::steady_clock;
    struct Stamp : WorldSystem {
        Clock::time_point begin, tick, drain, render;
        void BeginFrame(World&) override { begin = Clock::now(); }
        void Tick(World&) override { tick = Clock::now(); }
        void DrainQueues(World&) override { drain = Clock::now(); }
        void Render(World&) override { render = Clock::now(); }
    };
    Stamp before, after;
    Clock::time_point start;

    explicit FrameSplit(Game& game) {
        WorldSystem* renderer = &game.platform->renderer();
        game.world->RemoveSystem(renderer);
        game.world->AddSystem(&before);
        game.world->AddSystem(renderer);
        game.world->AddSystem(&after);
    }
    void Begin() { start = Clock::now(); }
    // "switch 0.10, update 1.20, render 5.00, rest 0.30" (ms) for the frame just ended; `late`
    // adds the update's late part: "update 1.20 (late 0.05)".
    std::string Describe(bool late = false) const {
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double>(b - a).count() * 1e3;
        };
        char lateText[32] = "";
        if (late) std::snprintf(lateText, sizeof lateText, " (late %.2f)", ms(after.tick, after.drain));
        char out[128];
        std::snprintf(out, sizeof out, "switch %.2f, update %.2f%s, render %.2f, rest %.2f", ms(start, before.begin),
                      ms(before.begin, before.render), lateText, ms(before.render, after.render),
                      ms(after.render, Clock::now()));
        return out;
    }
};

// whole: every frame drawn whole, as a frame where everything moves is (what the redraw of only
// the changed rectangles saves, and the rasteriser's own speed).
void GameFrame(benchmark::State& state, Pick pick, Phase phase, bool whole = false) {
    int w = int(state.range(0)), h = int(state.range(1));
    Game game(w, h, pick, phase);
    state.SetLabel(game.label);
    if (auto* cpu = dynamic_cast<CpuBackend*>(&game.platform->renderer().backend())) cpu->damageTracking = !whole;
    if (!game.Playing(phase)) {
        state.SkipWithError("the bot never reached the phase");
        return;
    }
    long long uploads = 0, frames = 0;
    for (auto _ : state) {
        game.Frame();
        uploads += game.platform->renderer().stats().textureUploads;
        ++frames;
    }
    state.counters["uploads_per_frame"] = double(uploads) / double(std::max(1LL, frames));
    if (!game.Playing(phase)) state.counters["left_phase"] = 1;
}

// The frame where painting starts (the areas' paint textures are made then): the worst frame
// around the switch, each frame timed on its own.
void BM_GameFrame_PaintingStarts_First(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    for (auto _ : state) {
        Game game(w, h, Pick::First, Phase::Tracing);
        auto painting = [&] {
            PaintColors* painter = play::Painter();
            return painter && painter->gameObject()->activeInHierarchy();
        };
        // Every frame drawn and timed; the worst from the last five of the tracing to a second
        // into the painting counts.
        std::vector<double> times;
        std::vector<std::string> splits;
        FrameSplit split(game);
        auto timed = [&] {
            auto t0 = std::chrono::steady_clock::now();
            split.Begin();
            game.Frame();
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            splits.push_back(split.Describe() + ", " +
                             std::to_string(game.platform->renderer().stats().textureUploads) + " textures read");
        };
        for (int f = 0; f < 60 * 600 && !painting(); ++f) timed();
        if (!painting()) {
            state.SkipWithError("painting never started");
            break;
        }
        const size_t started = times.size() - 1, from = times.size() > 5 ? times.size() - 5 : 0;
        for (int f = 0; f < 60; ++f) timed();
        auto worst = std::max_element(times.begin() + long(from), times.end());
        state.SetIterationTime(*worst);
        const long at = long(worst - times.begin()) - long(started);
        std::fprintf(stderr,
                     "worst frame around the painting's start: %.2f ms at frame %+ld (%s); the start: %.2f ms (%s)\n",
                     *worst * 1e3, at, splits[size_t(worst - times.begin())].c_str(), times[started] * 1e3,
                     splits[started].c_str());
    }
}
BENCHMARK(BM_GameFrame_PaintingStarts_First)
    ->Args({540, 960})
    ->Args({1536, 2048})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// What a frame of the game showed, seen from outside: enough to tell a slow frame's cause.
struct FrameView {
    const void* scene = nullptr;
    const void* picture = nullptr;
    bool painting = false, completion = false;
    int area = -1;  // the area being painted
    float cameraSize = 0;
    Vec3 cameraAt;

    static FrameView Now(World& world) {
        FrameView v;
        v.scene = world.ActiveScene();
        v.picture = play::Picture();
        PaintColors* painter = play::Painter();
        v.painting = painter && painter->gameObject()->activeInHierarchy();
        v.area = painter ? painter->index : -1;
        UIManager* ui = play::Screen();
        v.completion = ui && ui->CompleteScreen && ui->CompleteScreen->activeInHierarchy();
        if (Camera* cam = play::MainCamera()) {
            v.cameraSize = cam->orthographicSize;
            v.cameraAt = cam->gameObject()->position();
        }
        return v;
    }
};

// The causes of a frame, from the views before and after it and the share of the screen it
// redrew: "scene" a scene load, "picture" a picture placed, "paint-start" the colouring
// beginning, "next-area" the painter moving to another area, "completion" the completion screen
// showing, "camera" the main camera moving or
// zooming, "whole" a whole redraw.
std::string Causes(const FrameView& a, const FrameView& b, double redrawnShare) {
    std::string out;
    auto add = [&out](const char* what) { out += out.empty() ? what : std::string(",") + what; };
    if (a.scene != b.scene) add("scene");
    if (b.picture && a.picture != b.picture) add("picture");
    if (b.painting && !a.painting) add("paint-start");
    if (a.painting && b.painting && a.area != b.area) add("next-area");
    if (b.completion) add(a.completion ? "completion" : "completion-start");
    if (a.cameraSize != b.cameraSize || a.cameraAt != b.cameraAt) add("camera");
    if (redrawnShare >= 0.95) add("whole");
    return out.empty() ? "-" : out;
}

// The bot's five-picture run (trace, paint, next, five times) on a tablet screen, every frame
// timed: the median, the 99th percentile, the worst frame and the frames over the 120 fps
// budget, each of which is logged with its causes and the bot's step (COLORBOOK_BENCH_LOG_MS
// logs the frames over a lower line too, COLORBOOK_FRAME_PROBE adds what the process did in
// them). Long: run it on its own.
void BM_BotFivePictures(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    constexpr double kBudget = 1.0 / 120;
    const double logOver = bench::LogThreshold(kBudget);
    const bool probing = bench::FrameProbe::Enabled();
    std::vector<double> times;
    int over = 0, overWhole = 0;
    double worstSwitch = 0;  // the slowest frame where the next picture's scene came in
    for (auto _ : state) {
        Game game(w, h, Pick::First, Phase::Painting, "picture,picture,picture,picture,picture");
        auto* cpu = dynamic_cast<CpuBackend*>(&game.platform->renderer().backend());
        FrameSplit split(game);
        bench::FrameProbe probe;
        FrameView before = FrameView::Now(*game.world);
        for (long f = 0; f < 60L * 60 * 30 && !game.bot->done() && !game.bot->failed(); ++f) {
            std::string step = game.bot->CurrentStep();
            if (probing) probe.Begin();
            auto t0 = std::chrono::steady_clock::now();
            split.Begin();
            game.Frame();
            double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (probing) probe.End();
            times.push_back(t);
            FrameView after = FrameView::Now(*game.world);
            // The next picture's frame is logged however long it took.
            const bool switched = after.scene != before.scene && f > 0;
            if (switched) worstSwitch = std::max(worstSwitch, t);
            if (t > logOver || switched) {
                double share = cpu ? double(cpu->redrawnPixels()) / (double(w) * h) : 1.0;
                std::string causes = Causes(before, after, share);
                over += t > kBudget;
                overWhole += t > kBudget && share >= 0.95;
                const char* kind = t > kBudget ? "slow" : t > logOver ? "near" : "scene";
                std::fprintf(stderr, "%s frame %ld: %.2f ms (%s), %s, redrew %.0f%%, %d textures read, bot %s%s%s\n",
                             kind, f, t * 1e3, split.Describe(probing).c_str(), causes.c_str(), share * 100,
                             game.platform->renderer().stats().textureUploads, step.c_str(), probing ? "; " : "",
                             probing ? probe.Describe(t).c_str() : "");
            }
            before = after;
        }
        if (!game.bot->done()) state.SkipWithError("the bot did not finish the five pictures");
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times.empty() ? 0 : times[times.size() / 2]);
    }
    if (times.empty()) return;
    state.counters["frames"] = double(times.size());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e3;
    state.counters["worst_ms"] = times.back() * 1e3;
    state.counters["over_budget"] = over;
    state.counters["over_budget_whole"] = overWhole;
    state.counters["scene_switch_worst_ms"] = worstSwitch * 1e3;
}
BENCHMARK(BM_BotFivePictures)->Args({1536, 2048})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The play scene built again with its picture placed, as the next picture loads: the old
// scene's objects go and the new scene's are made (the frame's scene switch, without drawing).
void BM_GameplaySceneSwitch(benchmark::State& state) {
    Game game(int(state.range(0)), int(state.range(1)), Pick::First, Phase::Tracing, "wait:600");
    game.world->RemoveSystem(&game.platform->renderer());
    auto settle = [&] {
        for (int f = 0; f < 10; ++f) game.run.Step();
    };
    settle();
    for (auto _ : state) {
        game.world->LoadSceneNow(names::kGameplayScene);
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    if (!play::Picture()) state.SkipWithError("no picture was placed");
}
BENCHMARK(BM_GameplaySceneSwitch)->Args({1536, 2048})->Unit(benchmark::kMillisecond)->Iterations(200);

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960})->Args({1080, 1920})->Args({1536, 2048});
    b->Unit(benchmark::kMillisecond)->Iterations(240)->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_GameFrame_Tracing_First(benchmark::State& s) { GameFrame(s, Pick::First, Phase::Tracing); }
void BM_GameFrame_Painting_First(benchmark::State& s) { GameFrame(s, Pick::First, Phase::Painting); }
void BM_GameFrame_Tracing_HeaviestMain(benchmark::State& s) { GameFrame(s, Pick::HeaviestMain, Phase::Tracing); }
void BM_GameFrame_Painting_HeaviestMain(benchmark::State& s) { GameFrame(s, Pick::HeaviestMain, Phase::Painting); }
void BM_GameFrame_Painting_HeaviestSpecial(benchmark::State& s) {
    GameFrame(s, Pick::HeaviestSpecial, Phase::Painting);
}
void BM_GameFrame_Painting_First_Whole(benchmark::State& s) { GameFrame(s, Pick::First, Phase::Painting, true); }
BENCHMARK(BM_GameFrame_Tracing_First)->Apply(Sizes);
BENCHMARK(BM_GameFrame_Painting_First_Whole)->Apply(Sizes);
BENCHMARK(BM_GameFrame_Painting_First)->Apply(Sizes);
BENCHMARK(BM_GameFrame_Tracing_HeaviestMain)->Apply(Sizes);
BENCHMARK(BM_GameFrame_Painting_HeaviestMain)->Apply(Sizes);
BENCHMARK(BM_GameFrame_Painting_HeaviestSpecial)->Apply(Sizes);

}  // namespace
