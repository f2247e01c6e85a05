/*
 * Turns the command line into one run and returns its exit code: 2 for arguments or values that
 * cannot be used, 1 when a file, folder or lock stands in the way, else what the chosen mode
 * returns. RunApp parses the options, fills in the content and data folders, then branches. The
 * settings modes go to RunPrefs, which opens the store, does one operation and closes it. The
 * content check and the playtest are handed straight on. A game run must first pass CheckGameFiles
 * and hold the data folder's lock.
 */
#include "app/App.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "app/Playtest.h"
#include "content/check/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace cb {
namespace {

// A float is widened to double here, so 0.1f prints as 0.10000000149011612, and 1.0f prints as
// 1.0, which keeps it apart from the int 1.
nlohmann::json ToJson(const PlayerPrefs::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

// Stored strings and keys are whatever was written; a byte that is not UTF-8 comes out as U+FFFD.
std::string DumpJson(const nlohmann::json& j) {
    // The -1 keeps the output on one line. With the library's default error handler, a byte that
    // is not UTF-8 would throw instead.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The whole text must be a decimal int: from_chars takes no leading space or plus sign, stops at
// the x of "12x", and reports 2147483648 as out of range.
bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Takes what strtof reads to the end of the text. Empty text needs its own test, because end would
// then point at the terminator and look like success; leading space is refused here because strtof
// skips it.
bool ToFiniteFloat(const std::string& s, float& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    // "1e50" fails on ERANGE; "inf" and "nan" parse without error and are stopped by isfinite.
    return *end == 0 && errno != ERANGE && std::isfinite(out);
}

// The data folder, made when it is missing; false (with a message) when it cannot be used.
bool MakeDataFolder(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second call overwrites ec, so the message describes whichever step failed; a clear ec
    // means the path exists but is not a folder.
    if (ec || !fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "colorbook: cannot use the data folder %s: %s\n", dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

int RunPrefs(const Options& o) {
    Log::SetEcho(false);
    // The store's own complaints (a file it cannot write, one it moved aside) go to the user.
    std::vector<std::string> problems;
    // Set before the store is opened, so complaints made while loading are caught. The match is on
    // the wording, so the store's messages must keep the words "Stored settings".
    Log::SetHook([&](std::string_view line) {
        if (line.find("Stored settings") != std::string_view::npos) problems.emplace_back(line);
    });
    // Declared after problems and so destroyed before it: on every return the hook is gone before
    // the vector it refers to.
    struct Unhook {
        ~Unhook() { Log::SetHook(nullptr); }
    } unhook;

    int setInt = 0;
    float setFloat = 0;
    std::string type = o.valueType;
    // With no type given, "7" is stored as an int, "3000000000" as a float because it overflows an
    // int, and "abc" as a string. The value is checked before the folder is made or locked, so a
    // bad one changes nothing on disk.
    if (o.mode == Options::Mode::PrefsSet) {
        // The type is the one asked for, else the one the text reads as.
        if (type.empty()) type = ToInt(o.value, setInt) ? "int" : ToFiniteFloat(o.value, setFloat) ? "float" : "string";
        if (type == "int" && !ToInt(o.value, setInt)) {
            std::fprintf(stderr, "colorbook: %s is not a 32-bit integer\n", o.value.c_str());
            return 2;
        }
        if (type == "float" && !ToFiniteFloat(o.value, setFloat)) {
            std::fprintf(stderr, "colorbook: %s is not a finite number\n", o.value.c_str());
            return 2;
        }
    }

    if (!MakeDataFolder(o.dataDir)) return 1;
    DataFolderLock lock;
    // Reading works while the game runs; a change needs the lock. It is taken before Open, so the
    // values loaded are not ones a running game is about to replace, and it stays in scope past
    // Close.
    if (o.mode == Options::Mode::PrefsSet) {
        std::string why;
        switch (lock.Acquire(o.dataDir, &why)) {
            case DataFolderLock::Result::Locked: break;
            case DataFolderLock::Result::Busy:
                std::fprintf(stderr, "colorbook: the game is running on %s; close it before changing its settings\n",
                             o.dataDir.c_str());
                return 1;
            case DataFolderLock::Result::Failed:
                std::fprintf(stderr, "colorbook: cannot lock the data folder %s: %s\n", o.dataDir.c_str(), why.c_str());
                return 1;
        }
    }
    PlayerPrefs::Open(o.dataDir);
    for (const std::string& p : problems) std::fprintf(stderr, "colorbook: %s\n", p.c_str());
    problems.clear();

    // Failures below set rc instead of returning, so that Close is reached.
    int rc = 0;
    switch (o.mode) {
        case Options::Mode::PrefsDump: {
            // Starts as an object so that an empty store prints {} and not null.
            nlohmann::json out = nlohmann::json::object();
            for (auto& [k, v] : PlayerPrefs::Dump()) out[k] = ToJson(v);
            std::cout << DumpJson(out) << "\n";
            break;
        }
        case Options::Mode::PrefsGet: {
            auto all = PlayerPrefs::Dump();
            auto it = all.find(o.key);
            if (it == all.end()) {
                // The key goes through DumpJson to be quoted and escaped, which keeps odd
                // characters in it readable.
                std::fprintf(stderr, "colorbook: no stored value for %s\n", DumpJson(o.key).c_str());
                rc = 1;
            } else {
                std::cout << DumpJson(ToJson(it->second)) << "\n";
            }
            break;
        }
        case Options::Mode::PrefsSet: {
            if (type == "int") PlayerPrefs::SetInt(o.key, setInt);
            else if (type == "float") PlayerPrefs::SetFloat(o.key, setFloat);
            else PlayerPrefs::SetString(o.key, o.value);
            PlayerPrefs::Save();
            // Save's outcome is read from the store: changes still pending after it mean the file
            // was not written.
            if (PlayerPrefs::HasUnwrittenChanges()) {
                std::fprintf(stderr, "colorbook: %s was not stored: %s cannot be written\n", DumpJson(o.key).c_str(),
                             PlayerPrefs::FilePath().c_str());
                rc = 1;
            }
            break;
        }
        default: break;
    }
    PlayerPrefs::Close();
    // Close may find no way to write either; that is already said above.
    return rc;
}

// Without a given folder, content is looked for beside the executable's own folder:
// /x/bin/colorbook gives /x/content. argv[0] is used when /proc/self/exe cannot be read.
std::string FindContentDir(const Options& o, const char* argv0) {
    if (!o.contentDir.empty()) return o.contentDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return (exe.parent_path().parent_path() / "content").string();
}

// What a run needs before it starts: its content, its input script, folders for what it writes.
// Empty when all is there, else what is wrong.
std::string CheckGameFiles(const Options& o) {
    // The overloads taking an error code do not throw on a file system error; a path that cannot
    // be examined counts as absent.
    std::error_code ec;
    if (!fs::is_directory(fs::path(o.contentDir) / "Categories", ec))
        return "no game content in " + o.contentDir + " (its Categories folder is missing)";
    if (!o.inputFile.empty()) {
        if (fs::is_directory(o.inputFile, ec)) return "the input script " + o.inputFile + " is a folder, not a file";
        if (!fs::is_regular_file(o.inputFile, ec)) return "cannot read the input script " + o.inputFile;
    }
    for (const auto* list : {&o.screenshots, &o.dumps}) {
        for (const FrameFile& f : *list) {
            fs::path p(f.path);
            // A bare name such as "shot.png" has an empty parent, which is_directory would reject,
            // so the current folder stands in. The output file itself may already exist.
            fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
            if (fs::is_directory(p, ec)) return "cannot write " + f.path + ": it is a folder";
            if (!fs::is_directory(parent, ec)) return "cannot write " + f.path + ": no folder " + parent.string();
        }
    }
    return {};
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "colorbook: %s\n%s\n", parsed.error.c_str(), UsageLine());
        return 2;
    }
    Options o = parsed.options;
    // Answered before any folder is worked out or touched.
    if (o.mode == Options::Mode::Help) {
        std::puts(UsageLine());
        return 0;
    }
    o.contentDir = FindContentDir(o, argv[0]);
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();

    // These modes return before the game's file checks and lock; RunPrefs takes its own lock when
    // it has to.
    switch (o.mode) {
        case Options::Mode::PrefsDump:
        case Options::Mode::PrefsGet:
        case Options::Mode::PrefsSet: return RunPrefs(o);
        case Options::Mode::ContentCheck: return RunContentCheck(o.contentDir, std::cout);
        case Options::Mode::Playtest: return RunPlaytest(o, argv[0], std::cout);
        default: break;
    }

    if (std::string why = CheckGameFiles(o); !why.empty()) {
        std::fprintf(stderr, "colorbook: %s\n", why.c_str());
        return 1;
    }
    if (!MakeDataFolder(o.dataDir)) return 1;
    // One player per data folder, for the whole run; taken before the log file is opened, so a
    // second game does not wipe the first one's log.
    DataFolderLock lock;
    std::string why;
    switch (lock.Acquire(o.dataDir, &why)) {
        case DataFolderLock::Result::Locked: break;
        case DataFolderLock::Result::Busy:
            std::fprintf(stderr, "colorbook: another colorbook is already running on the data folder %s\n",
                         o.dataDir.c_str());
            return 1;
        case DataFolderLock::Result::Failed:
            std::fprintf(stderr, "colorbook: cannot lock the data folder %s: %s\n", o.dataDir.c_str(), why.c_str());
            return 1;
    }
    // The lock is a local of this function, so it is held until RunGame returns.
    return RunGame(o);
}

}  // namespace cb
