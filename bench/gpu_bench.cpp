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
#include "app/BotPlayedGame.h"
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
#include "platform/assets/AssetBackends.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGeometryBackend.h"
#include "scenes/GameScenes.h"

namespace fs = std::filesystem;
using namespace cb;

namespace {

struct BackendGame {
    BotPlayedGame run;
    std::unique_ptr<World>& world = run.world;
    std::unique_ptr<Platform>& platform = run.platform;
    Bot*& bot = run.bot;
    SdlGeometryBackend* gpu = nullptr;

    static BotPlayedGame::Screen At(int w, int h, const std::string& renderer) {
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        return {w, h, renderer};
    }
    BackendGame(int w, int h, const std::string& renderer, const std::string& phase)
        : run("gpubench", At(w, h, renderer)) {
        gpu = dynamic_cast<SdlGeometryBackend*>(&platform->renderer().backend());
        keys::CharacterId.Set(0);
        run.Start(names::kGameplayScene, "trace,paint");
        // Up to the phase without drawing, then a second of it drawn.
        run.PlayUndrawnUntilHolding(phase);
        for (int f = 0; f < 60; ++f) {
            Step();
            Finish();
        }
    }
    void Step() { run.Step(); }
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
