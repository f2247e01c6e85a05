// Start-up as a player meets it: the game binary started headless on the shipped content until
// it has presented its first frame and exited (a whole process, so the figure includes exit),
// and the most memory it held resident on the way.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

void BM_StartToFirstFrame(benchmark::State& state) {
    fs::path game = GameBinary(), data = fs::temp_directory_path() / ("colorbook_start_" + std::to_string(::getpid()));
    if (!fs::exists(game)) {
        state.SkipWithError("the game binary is not beside the benchmarks");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        std::vector<std::string> args = {game.string(), "--headless", "--frames", "1", "--data-dir", data.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        rusage ru{};
        if (rc != 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not start and exit cleanly");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        peakKb = std::max(peakKb, long(ru.ru_maxrss));
    }
    fs::remove_all(data);
    state.counters["peak_resident_MiB"] = double(peakKb) / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
