// Start-up as a player meets it: the game binary started headless on the shipped content until
// it has presented its first frame, on a phone's and a tablet's screen. The time is from just
// before the process is started to the first present (the game's --report gives the monotonic
// clock then); the whole run to its exit is a counter beside it.
//
// The memory figures are the game's own (its --report reads /proc/self/status): the resident
// size at the first frame and the peak. wait4's ru_maxrss is not used: posix_spawn's child
// shares this process's address space until exec, and Linux keeps the larger of the two peaks,
// so it reports the benchmark's memory rather than the game's.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

fs::path GameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / "colorbook";
}

// Runs the game once; false when it did not start and exit cleanly.
bool RunGame(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long long SteadyNs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    fs::path game = GameBinary(), data = fs::temp_directory_path() / ("colorbook_start_" + std::to_string(::getpid()));
    fs::path report = fs::temp_directory_path() / ("colorbook_start_" + std::to_string(::getpid()) + ".json");
    if (!fs::exists(game)) {
        state.SkipWithError("the game binary is not beside the benchmarks");
        return;
    }
    double exitMs = 0, residentMiB = 0, peakMiB = 0;
    for (auto _ : state) {
        fs::remove_all(data);  // a first start: the stored settings are made
        fs::remove(report);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = RunGame({game.string(), "--headless", "--frames", "1", "--size", size, "--data-dir", data.string(),
                           "--report", report.string()});
        auto t1 = std::chrono::steady_clock::now();
        std::ifstream in(report);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!ok || j.is_discarded() || !j.contains("firstFrameClockNs")) {
            state.SkipWithError("the game did not start, show a frame and exit cleanly");
            break;
        }
        state.SetIterationTime(double(j["firstFrameClockNs"].get<long long>() - SteadyNs(t0)) / 1e9);
        exitMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        residentMiB = std::max(residentMiB, j["firstFrameResidentMiB"].get<double>());
        peakMiB = std::max(peakMiB, j["peakResidentMiB"].get<double>());
    }
    fs::remove_all(data);
    fs::remove(report);
    state.counters["to_exit_ms"] = benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
    state.counters["resident_at_first_frame_MiB"] = residentMiB;
    state.counters["peak_resident_MiB"] = peakMiB;
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1536, 2048})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
