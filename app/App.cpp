#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "app/Playtest.h"
#include "content/check/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace cb {
namespace {

nlohmann::json ToJson(const PlayerPrefs::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

bool OpenPrefs(const std::string& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "colorbook: cannot create the data folder %s: %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return false;
    }
    return PlayerPrefs::Open(dataDir);
}

int RunPrefs(const Options& o) {
    Log::SetEcho(false);
    if (!OpenPrefs(o.dataDir)) return 1;
    int rc = 0;
    switch (o.mode) {
        case Options::Mode::PrefsDump: {
            nlohmann::json out = nlohmann::json::object();
            for (auto& [k, v] : PlayerPrefs::Dump()) out[k] = ToJson(v);
            std::cout << out.dump() << "\n";
            break;
        }
        case Options::Mode::PrefsGet: {
            auto all = PlayerPrefs::Dump();
            auto it = all.find(o.key);
            if (it == all.end()) {
                std::fprintf(stderr, "colorbook: no stored value for %s\n", o.key.c_str());
                rc = 1;
            } else {
                std::cout << ToJson(it->second).dump() << "\n";
            }
            break;
        }
        case Options::Mode::PrefsSet: {
            // The type is the one asked for, else the one the text reads as.
            std::string type = o.valueType;
            char* end = nullptr;
            if (type.empty()) {
                std::strtol(o.value.c_str(), &end, 10);
                if (!o.value.empty() && *end == 0) type = "int";
                else {
                    std::strtof(o.value.c_str(), &end);
                    type = (!o.value.empty() && *end == 0) ? "float" : "string";
                }
            }
            if (type == "int") {
                long v = std::strtol(o.value.c_str(), &end, 10);
                if (o.value.empty() || *end || v < INT32_MIN || v > INT32_MAX) {
                    std::fprintf(stderr, "colorbook: %s is not a 32-bit integer\n", o.value.c_str());
                    rc = 2;
                } else {
                    PlayerPrefs::SetInt(o.key, int(v));
                }
            } else if (type == "float") {
                float v = std::strtof(o.value.c_str(), &end);
                if (o.value.empty() || *end) {
                    std::fprintf(stderr, "colorbook: %s is not a number\n", o.value.c_str());
                    rc = 2;
                } else {
                    PlayerPrefs::SetFloat(o.key, v);
                }
            } else {
                PlayerPrefs::SetString(o.key, o.value);
            }
            PlayerPrefs::Save();
            break;
        }
        default: break;
    }
    PlayerPrefs::Close();
    return rc;
}

std::string FindContentDir(const Options& o, const char* argv0) {
    if (!o.contentDir.empty()) return o.contentDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return (exe.parent_path().parent_path() / "content").string();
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
    if (o.mode == Options::Mode::Help) {
        std::puts(UsageLine());
        return 0;
    }
    o.contentDir = FindContentDir(o, argv[0]);
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();

    switch (o.mode) {
        case Options::Mode::PrefsDump:
        case Options::Mode::PrefsGet:
        case Options::Mode::PrefsSet: return RunPrefs(o);
        case Options::Mode::ContentCheck: return RunContentCheck(o.contentDir, std::cout);
        case Options::Mode::Playtest: return RunPlaytest(o, argv[0], std::cout);
        default: break;
    }

    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "colorbook: cannot create the data folder %s: %s\n", o.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    return RunGame(o);
}

}  // namespace cb
