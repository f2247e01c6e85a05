#pragma once
// The command line, as tests, demos and the bot use it (see the README).
#include <optional>
#include <string>
#include <vector>

namespace cb {

struct FrameFile {
    long long frame = -1;  // -1: the last frame of the run ("exit")
    std::string path;
};

struct Options {
    enum class Mode { Game, PrefsDump, PrefsGet, PrefsSet, ContentCheck, Playtest, Help };
    Mode mode = Mode::Game;

    bool headless = false;
    std::optional<long long> frames;
    std::optional<float> dt;
    unsigned seed = 1;
    std::string scene;
    int width = 540, height = 960;
    bool sizeGiven = false;
    std::optional<float> dpi;
    std::string dataDir;
    std::string contentDir;
    std::string inputFile;
    std::string consentFile;  // the simulated consent service's behaviour (default: consent.json in the data folder)
    std::vector<FrameFile> screenshots;
    std::vector<FrameFile> dumps;
    bool fps = false;
    std::string bot;
    // Which picture the run opens: "main:N", "gallery:N" or "special:N" (empty: the stored one).
    std::string picture;
    std::string reportFile;  // the bot's per-area report, JSON, written when the run ends
    bool noDraw = false;     // headless: draw only the frames a screenshot is taken of
    std::string renderer;    // "gpu" or "cpu"; empty: settings.json's, else GPU in a window and CPU headless

    // playtest
    int jobs = 0;                     // 0: up to four
    std::string only;                 // main, gallery or special; empty: all
    std::vector<std::string> sample;  // pictures to play ("main:N", ...); empty: every shipped one
    float areaLimit = 60;             // seconds of rubbing before an area counts as unfinishable
    unsigned scribbleSeed = 0;        // which run of the human-like player's strokes
    std::string adsFile;              // the simulated ad networks' settings; empty: ads.json in the data folder

    // Device facts the profile would read from the phone; overridable for tests.
    std::string deviceHardware, deviceBoard;
    std::optional<int> deviceMemoryMb, deviceCpuMhz, deviceCores;

    // prefs get/set
    std::string key, value, valueType;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* UsageLine();
// "main:N", "gallery:N" or "special:N".
bool ValidPicture(const std::string& picture);
std::string DefaultDataDir();

}  // namespace cb
