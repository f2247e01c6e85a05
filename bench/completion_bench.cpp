// The completion screen's frames on a tablet (1536x2048) and a phone (540x960): a shipped main
// picture played by the bot through the real scenes, every frame drawn from the painting on, and
// the frames from the completion screen's first to the end of its fade and the finished picture's
// move timed one by one. The time is their mean; the worst and the share redrawn are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/BotPlayedGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/CpuBackend.h"
#include "game/flow/PlayContext.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

using namespace cb;

namespace {

// The screen's fade and the picture's move take half a second; a little more is timed.
constexpr int kCompletionFrames = 40;

bool CompletionShows() {
    UIManager* ui = play::Screen();
    return ui && ui->CompleteScreen && ui->CompleteScreen->activeInHierarchy();
}

void BM_CompletionScreen(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), picture = int(state.range(2));
    double worst = 0, share = 0;
    long frames = 0;
    for (auto _ : state) {
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        BotPlayedGame game("completion", {w, h, ""});
        keys::CharacterId.Set(picture);
        game.Start(names::kGameplayScene, "trace,paint,wait:120");
        game.PlayUndrawnUntilHolding("paint");
        auto* cpu = dynamic_cast<CpuBackend*>(&game.platform->renderer().backend());
        auto timed = [&] {
            auto t0 = std::chrono::steady_clock::now();
            game.Frame();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        // Every frame timed: the one the screen first shows in is the first that counts.
        double t = 0;
        for (int f = 0; f < 60 * 120 && !CompletionShows() && !game.bot->failed(); ++f) t = timed();
        if (!CompletionShows()) {
            state.SkipWithError("the completion screen never showed");
            return;
        }
        double sum = 0;
        for (int f = 0; f < kCompletionFrames; ++f) {
            if (f > 0) t = timed();
            sum += t;
            worst = std::max(worst, t);
            if (cpu) share += double(cpu->redrawnPixels()) / (double(w) * h);
            ++frames;
        }
        state.SetIterationTime(sum / kCompletionFrames);
    }
    state.SetLabel("main:" + std::to_string(picture));
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["redrawn_share"] = frames ? share / double(frames) : 0;
}
BENCHMARK(BM_CompletionScreen)
    ->Args({1536, 2048, 0})
    ->Args({1536, 2048, 4})
    ->Args({540, 960, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
