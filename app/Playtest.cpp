/*
 * Plays every picture twice, once per player, by starting the running executable again as child
 * processes, and prints what they report. RunPlaytest lays the runs out in one vector, bot then
 * human for each picture. It keeps a limited number of children going through Spawn and waitpid,
 * and has ReadReport load each child's JSON once it has ended. The table relies on that pairing.
 * Reports and logs live under one temporary folder that is removed at the end, so what is printed
 * must be in the Run by then.
 */
#include "app/Playtest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace cb {
namespace {

struct Player {
    const char* name;
    const char* paint;  // the bot's painting step
};
// Indexed by Run::player. The order matters: Spawn appends the scribble seed to entry 1, whose
// step ends in a colon for it, and the table prints entry 0 in the bot column.
const Player kPlayers[] = {{"bot", "paint"}, {"human", "scribble:"}};

// One child: what it plays, the folder it writes to and what came back. Spawn fills pid; exitCode
// and report are filled after the child has ended.
struct Run {
    std::string picture;
    int player = 0;
    fs::path dir;
    pid_t pid = -1;
    // Stays -1 until the child is reaped. 127 means it could not be started, 128 plus the signal
    // number that a signal ended it.
    int exitCode = -1;
    nlohmann::json report = nlohmann::json::object();  // empty while the run has written none
};

// The shipped pictures of a kind, by number: Categories/0 main, 1 gallery, 2 special.
std::vector<std::string> Shipped(const std::string& content, const std::string& only) {
    std::vector<std::string> out;
    const char* kinds[] = {"main", "gallery", "special"};
    for (int k = 0; k < 3; ++k) {
        if (!only.empty() && only != kinds[k]) continue;
        std::vector<int> ids;
        // With the error code, opening a missing folder gives an empty range instead of throwing,
        // and that kind adds no pictures.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(content) / "Categories" / std::to_string(k), ec)) {
            if (e.path().extension() != ".pic") continue;
            const std::string stem = e.path().stem().string();
            // Only stems made of digits count: 12.pic is picture 12, 12b.pic is passed over.
            if (!stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit)) ids.push_back(std::stoi(stem));
        }
        // Directory order is unspecified; sorting numbers rather than names puts 2 before 10.
        std::sort(ids.begin(), ids.end());
        for (int id : ids) out.push_back(std::string(kinds[k]) + ":" + std::to_string(id));
    }
    return out;
}

// The link names the running executable even when argv[0] was a bare name found through PATH,
// which posix_spawn would not search for. argv[0] is the fallback when the link cannot be read.
std::string SelfPath(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : exe.string();
}

// Starts one child without waiting for it. True means run.pid holds a child that waitpid will hand
// back.
bool Spawn(Run& run, const std::string& exe, const Options& o) {
    std::ostringstream plan;
    // With a limit of 60 and scribble seed 3 the bot gets "area-limit:60,trace,paint" and the
    // human "area-limit:60,trace,scribble:3".
    plan << "area-limit:" << o.areaLimit << ",trace," << kPlayers[run.player].paint;
    if (run.player == 1) plan << o.scribbleSeed;
    std::vector<std::string> args = {exe,
                                     "--headless",
                                     "--no-draw",
                                     "--picture",
                                     run.picture,
                                     "--bot",
                                     plan.str(),
                                     "--report",
                                     (run.dir / "report.json").string(),
                                     "--data-dir",
                                     run.dir.string(),
                                     "--content",
                                     o.contentDir,
                                     "--size",
                                     std::to_string(o.width) + "x" + std::to_string(o.height),
                                     "--seed",
                                     std::to_string(o.seed)};
    // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
    // returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string log = (run.dir / "out.txt").string();
    // Output is redirected before errors are duplicated onto it. The other way round, errors would
    // still go to the parent's output.
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    int rc = posix_spawn(&run.pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0;
}

void ReadReport(Run& run) {
    std::ifstream f(run.dir / "report.json");
    if (!f) return;
    try {
        run.report = nlohmann::json::parse(f);
    } catch (const std::exception&) {
        run.report = nlohmann::json::object();
    }
    // Something else than a report (a child cut short) reads as none: no field throws.
    if (!run.report.is_object()) run.report = nlohmann::json::object();
}

// Both conditions count: a child may exit with 0 without finishing the picture, or report done and
// then fail on its way out. A missing report reads as not done.
bool Finished(const Run& r) { return r.exitCode == 0 && r.report.value("done", false); }

// "3.2 7.9 –": the seconds of each area, a dash for those never reached.
std::string Times(const Run& r, int areas) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1);
    // Named because list may refer to it for the whole loop.
    const nlohmann::json empty = nlohmann::json::array();
    const auto& list = r.report.contains("areas") ? r.report["areas"] : empty;
    for (int a = 0; a < areas; ++a) {
        if (a) s << ' ';
        const nlohmann::json* rec = nullptr;
        for (const auto& e : list)
            if (e.value("area", -1) == a) rec = &e;
        // An area given up shows coverage and threshold with two decimals, such as X0.62/0.80; the
        // precision then returns to one decimal for the next area's seconds.
        if (!rec) s << '-';
        else if ((*rec).value("done", false)) s << (*rec).value("seconds", 0.0);
        else
            s << std::setprecision(2) << "X" << (*rec).value("coverage", 0.0) << "/" << (*rec).value("threshold", 0.0)
              << std::setprecision(1);
    }
    return s.str();
}

// Takes the most telling reason available: the report's own failure text, then the lack of a
// report, then the exit code. A child killed by signal 11 before reporting gives "no report (exit
// 139)".
std::string Why(const Run& r) {
    if (Finished(r)) return "";
    std::string f = r.report.value("failure", std::string());
    if (!f.empty()) return f;
    return r.report.empty() ? "no report (exit " + std::to_string(r.exitCode) + ")"
                            : "exit " + std::to_string(r.exitCode);
}

// Takes a copy because it sorts. An even count averages the middle two: 3, 5, 8 and 20 give 6.5.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int RunPlaytest(const Options& o, const char* argv0, std::ostream& out) {
    // A given sample is played as it stands, and the filter by kind is then not applied.
    std::vector<std::string> pictures = o.sample.empty() ? Shipped(o.contentDir, o.only) : o.sample;
    if (pictures.empty()) {
        std::fprintf(stderr, "colorbook: no pictures to play in %s\n", o.contentDir.c_str());
        return 1;
    }
    // hardware_concurrency may return 0 when it does not know, which becomes 1; 16 cores become 4.
    // A count asked for explicitly is not capped.
    int jobs = o.jobs > 0 ? o.jobs : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    char tmpl[] = "/tmp/colorbook-playtest-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("colorbook: cannot make a folder for the playtest");
        return 1;
    }
    const fs::path root = tmpl;
    const std::string exe = SelfPath(argv0);

    std::vector<Run> runs;
    for (const std::string& p : pictures)
        for (int player = 0; player < 2; ++player) {
            Run r;
            r.picture = p;
            r.player = player;
            std::string name = p;
            std::replace(name.begin(), name.end(), ':', '-');
            r.dir = root / (name + "-" + kPlayers[player].name);
            fs::create_directories(r.dir);
            runs.push_back(std::move(r));
        }

    // Up to `jobs` children at a time.
    std::map<pid_t, size_t> running;
    // next is the first run not yet started; done counts the runs reaped and those that could not
    // start.
    size_t next = 0, done = 0;
    while (done < runs.size()) {
        while (running.size() < size_t(jobs) && next < runs.size()) {
            if (Spawn(runs[next], exe, o)) running[runs[next].pid] = next;
            else {
                // No child exists for waitpid to return, so the run is counted here; otherwise the
                // loop would wait for it forever.
                runs[next].exitCode = 127;
                ++done;
            }
            ++next;
        }
        int status = 0;
        // Blocks until whichever child ends first, which frees a place for the next run.
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Run& r = runs[it->second];
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ReadReport(r);
        running.erase(it);
        ++done;
    }

    out << "playtest at " << o.width << "x" << o.height << ", " << pictures.size()
        << " pictures; seconds of rubbing to the done button, per area (Xc/t: given up at coverage c "
           "of threshold t after "
        << o.areaLimit << " s)\n";
    out << std::left << std::setw(12) << "picture" << std::setw(6) << "areas" << std::setw(34) << "bot" << std::setw(34)
        << "human"
        << "result\n";
    int failed = 0;
    std::vector<double> seconds[2];
    for (size_t i = 0; i < runs.size(); i += 2) {
        const Run& bot = runs[i];
        const Run& human = runs[i + 1];
        // A run without a report says 0 areas, so the larger figure keeps the other player's times
        // in the row.
        int areas = std::max(bot.report.value("pictureAreas", 0), human.report.value("pictureAreas", 0));
        for (int k = 0; k < 2; ++k)
            for (const auto& e : runs[i + size_t(k)].report.value("areas", nlohmann::json::array()))
                if (e.value("done", false)) seconds[k].push_back(e.value("seconds", 0.0));
        std::string result = "ok";
        // A picture counts as failed once, even when neither player finished it.
        if (!Finished(bot) || !Finished(human)) {
            ++failed;
            result = "FAILED";
            if (!Finished(bot)) result += " bot: " + Why(bot) + ";";
            if (!Finished(human)) result += " human: " + Why(human) + ";";
        }
        // A column is as wide as its longest row needs: pictures with many areas keep a gap too.
        std::string botTimes = Times(bot, areas), humanTimes = Times(human, areas);
        out << std::left << std::setw(12) << bot.picture << std::setw(6) << areas
            << std::setw(int(std::max<size_t>(34, botTimes.size() + 2))) << botTimes
            << std::setw(int(std::max<size_t>(34, humanTimes.size() + 2))) << humanTimes << result << "\n";
    }
    out << std::fixed << std::setprecision(1);
    for (int k = 0; k < 2; ++k) {
        double worst = seconds[k].empty() ? 0 : *std::max_element(seconds[k].begin(), seconds[k].end());
        long over = std::count_if(seconds[k].begin(), seconds[k].end(), [](double s) { return s > 25; });
        out << kPlayers[k].name << ": " << seconds[k].size() << " areas done, median " << Median(seconds[k])
            << " s, longest " << worst << " s, " << over << " over 25 s\n";
    }
    out << (failed
                ? std::to_string(failed) + " of " + std::to_string(pictures.size()) + " pictures cannot be finished\n"
                : "every picture was finished by both players\n");
    std::error_code ec;
    fs::remove_all(root, ec);
    return failed ? 1 : 0;
}

}  // namespace cb
