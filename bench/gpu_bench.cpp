// The game's own processor work per frame with each backend: input, the world's update, the
// draw lists and their submission; the clock stops when the frame is submitted. With the GPU
// backend the drawing itself is the GPU's (here Mesa's, on the processor, outside the clock:
// each frame is waited for untimed before the next starts); with the CPU backend the frame is
// rasterised inside the clock. The first picture, tracing and painting, at a phone's and a
// tablet's screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsSystem.h"
#include "game/flow/LevelManager.h"
#include "game/services/ThreadDispatcher.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAssets.h"
#include "platform/sdl/SdlGeometryBackend.h"
#include "scenes/GameScenes.h"

namespace fs = std::filesystem;
using namespace cb;

namespace {

struct BackendGame {
    fs::path data;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<World> world;
    Bot* bot = nullptr;
    SdlGeometryBackend* gpu = nullptr;

    BackendGame(int w, int h, const std::string& renderer, const std::string& phase) {
        data = fs::temp_directory_path() / ("colorbook_gpubench_" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        Log::SetEcho(false);
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        Random::Seed(1);
        InstallSdlAssetBackends();
        RegisterRenderLoaders();
        platform = CreateHeadlessPlatform();
        PlatformConfig cfg;
        cfg.width = w;
        cfg.height = h;
        cfg.headless = true;
        cfg.renderer = renderer;
        std::string err;
        platform->Open(cfg, err);
        gpu = dynamic_cast<SdlGeometryBackend*>(&platform->renderer().backend());
        PlayerPrefs::Open(data.string());
        keys::CharacterId.Set(0);
        world = std::make_unique<World>();
        world->MakeCurrent();
        world->AddSystem(std::make_unique<PlayerPrefsSystem>());
        RegisterGameScenes(*world);
        ThreadDispatcher::Initialize();
        GameObject* g = world->CreateObject("Bot");
        bot = g->AddComponent<Bot>();
        std::string why;
        bot->steps = *ParseBotPlan("trace,paint", why);
        world->DontDestroyOnLoad(g);
        platform->Attach(*world);
        world->LoadSceneNow(names::kGameplayScene);
        // Up to the phase without drawing, then a second of it drawn.
        world->RemoveSystem(&platform->renderer());
        for (int f = 0; f < 60 * 600 && !(bot->CurrentStep() == phase && bot->holding()); ++f) Step();
        world->AddSystem(&platform->renderer());
        for (int f = 0; f < 60; ++f) {
            Step();
            Finish();
        }
    }
    ~BackendGame() {
        platform->Detach();
        world.reset();
        ThreadPool::Shared().WaitIdle();
        PlayerPrefs::Close();
        Resources::ClearCache();
        fs::remove_all(data);
    }
    void Step() {
        platform->PumpEvents(*world);
        bot->ApplyInput(world->input);
        world->Step(1.0f / 60);
    }
    void Finish() {
        if (gpu) gpu->Finish();
    }
};

void BackendFrame(benchmark::State& state, const std::string& renderer, const std::string& phase) {
    BackendGame game(int(state.range(0)), int(state.range(1)), renderer, phase);
    if (renderer == "gpu" && !game.gpu) {
        state.SkipWithError("no GPU drawing offscreen on this machine");
        return;
    }
    state.SetLabel(renderer == "none" ? "update only" : game.platform->renderer().backend().name());
    if (renderer == "none") game.world->RemoveSystem(&game.platform->renderer());
    for (auto _ : state) {
        game.Step();
        state.PauseTiming();
        game.Finish();
        state.ResumeTiming();
    }
    if (game.bot->CurrentStep() != phase) state.counters["left_phase"] = 1;
    if (renderer == "none") game.world->AddSystem(&game.platform->renderer());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960})->Args({1536, 2048});
    b->Unit(benchmark::kMillisecond)->Iterations(240)->Repetitions(3)->ReportAggregatesOnly(true);
}

// The same frames not drawn at all: what the update costs by itself.
void BM_BackendFrame_Tracing_UpdateOnly(benchmark::State& s) { BackendFrame(s, "none", "trace"); }
void BM_BackendFrame_Painting_UpdateOnly(benchmark::State& s) { BackendFrame(s, "none", "paint"); }
void BM_BackendFrame_Tracing_Cpu(benchmark::State& s) { BackendFrame(s, "cpu", "trace"); }
void BM_BackendFrame_Tracing_Gpu(benchmark::State& s) { BackendFrame(s, "gpu", "trace"); }
void BM_BackendFrame_Painting_Cpu(benchmark::State& s) { BackendFrame(s, "cpu", "paint"); }
void BM_BackendFrame_Painting_Gpu(benchmark::State& s) { BackendFrame(s, "gpu", "paint"); }
BENCHMARK(BM_BackendFrame_Tracing_UpdateOnly)->Apply(Sizes);
BENCHMARK(BM_BackendFrame_Painting_UpdateOnly)->Apply(Sizes);
BENCHMARK(BM_BackendFrame_Tracing_Cpu)->Apply(Sizes);
BENCHMARK(BM_BackendFrame_Tracing_Gpu)->Apply(Sizes);
BENCHMARK(BM_BackendFrame_Painting_Cpu)->Apply(Sizes);
BENCHMARK(BM_BackendFrame_Painting_Gpu)->Apply(Sizes);

}  // namespace
