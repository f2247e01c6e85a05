/*
 * Starts the built game through the shell and reads back what it leaves behind. Exec and ExecAll
 * add the binary's path and a redirection and hand over to Shell, which blocks until the command
 * ends, so files in a TempDir can be read as soon as it returns. Events, LogOf and Prefs take that
 * TempDir and give its event list, log or stored settings.
 */
#pragma once
// Runs the real binary the way the README and the tools do, in a throw-away data folder.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {

struct RunResult {
    int rc;
    std::string out;
};

// A shell command's exit code and standard output.
inline RunResult Shell(const std::string& cmd) {
    RunResult r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the command, so it comes after the pipe is read to its end. A command that
    // did not exit normally gives -1, as a failed popen does.
    int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game with these arguments; standard error is dropped.
inline RunResult Exec(const std::string& args) {
    return Shell(std::string(COLORBOOK_BIN) + " " + args + " 2>/dev/null");
}

// The game with these arguments; standard output and error together.
inline RunResult ExecAll(const std::string& args) { return Shell(std::string(COLORBOOK_BIN) + " " + args + " 2>&1"); }

// Owns its folder and deletes it at the end of the scope, so pass it by reference: a copy would
// delete the same folder. The process id keeps parallel test processes apart, the counter the
// folders within one.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("colorbook-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& f) const { return (path / f).string(); }
    static inline int counter = 0;
};

inline std::vector<nlohmann::json> Events(const TempDir& d) {
    std::vector<nlohmann::json> out;
    std::ifstream f(d / "events.jsonl");
    std::string line;
    while (std::getline(f, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Each event must hold both keys, because a const json cannot add a missing one on lookup.
inline int Count(const std::vector<nlohmann::json>& ev, const std::string& sink, const std::string& name) {
    int n = 0;
    for (auto& e : ev)
        if (e["sink"] == sink && e["name"] == name) ++n;
    return n;
}

// The first object with this path and a text wins; no match gives "", the same as an empty text.
inline std::string TextOf(const std::string& dumpFile, const std::string& path) {
    std::ifstream f(dumpFile);
    auto dump = nlohmann::json::parse(f);
    for (auto& o : dump)
        if (o["path"] == path && o.contains("text")) return o["text"];
    return "";
}

}  // namespace e2e
namespace e2e {

// Runs the binary a second time to print the settings, and throws if that output is not JSON.
inline nlohmann::json Prefs(const TempDir& d) {
    return nlohmann::json::parse(Exec("prefs dump --data-dir " + d.path.string()).out);
}

inline std::string LogOf(const TempDir& d) {
    std::ifstream f(d / "log.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace e2e
