// The real game, headless, on the first picture: a finger that presses for a few seconds and
// lifts, over and over, traces the whole outline and opens the palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Runs the game binary as a child process with scripted touch input, then checks what it left
// behind: the exit code, the event journal, a stored preference, a scene dump and a screenshot.
// One data directory ties the steps together, so the game run must finish before the journal and
// preference are read. Shell collects a command's output and FindObject searches the dump
// recursively.
std::string Shell(const std::string& cmd, int* rc = nullptr) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    // Releasing the pointer first keeps its deleter from closing the same pipe twice.
    int status = pclose(p.release());
    if (rc) *rc = WEXITSTATUS(status);
    return out;
}

// Any object of the dump whose path ends in `name`, and whether it is active.
void FindObject(const nlohmann::json& j, const std::string& name, bool& found, bool& active) {
    if (j.is_object()) {
        if (j.contains("path") && j["path"].is_string()) {
            const std::string path = j["path"];
            // The slash demands a whole last path segment: "Canvas/ColorsPallet" matches,
            // "Canvas/OldColorsPallet" does not.
            if (path == name || (path.size() > name.size() && path.ends_with("/" + name))) {
                found = true;
                // Results accumulate over all matches, so the caller must start both flags at
                // false.
                active = active || j.value("active", false);
            }
        }
        for (auto& v : j) FindObject(v, name, found, active);
    } else if (j.is_array()) {
        for (auto& v : j) FindObject(v, name, found, active);
    }
}

TEST(TraceFirstPicture, PressAndLiftTracesTheOutlineAndOpensThePalette) {
    const fs::path dir = fs::temp_directory_path() / ("cb_trace_first_picture_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        // The inner scope closes the stream, flushing the script to disk before the game starts.
        std::ofstream in(dir / "input.txt");
        long long f = 10;
        // Presses span frames 10-430, 470-890 and 930-1350, so the screenshot at 200 falls in the
        // first and 250 frames remain after the last lift.
        for (int i = 0; i < 3; ++i) {
            in << f << " down 135 325\n";
            f += 420;  // seven seconds down
            in << f << " up\n";
            f += 40;
        }
    }
    const std::string bin = COLORBOOK_BIN;
    const std::string common =
        " --content \"" + std::string(COLORBOOK_CONTENT_DIR) + "\" --data-dir \"" + (dir / "data").string() + "\"";
    // Stays -1 if the pipe cannot be opened, which fails the assertion below.
    int rc = -1;
    Shell("\"" + bin + "\" --headless --scene Gameplay --size 270x480 --frames 1600 --input \"" +
              (dir / "input.txt").string() + "\"" + common + " --screenshot-at 200:\"" +
              (dir / "tracing.png").string() + "\" --dump-at exit:\"" + (dir / "dump.json").string() + "\"",
          &rc);
    ASSERT_EQ(rc, 0);

    std::ifstream events(dir / "data" / "events.jsonl");
    ASSERT_TRUE(events) << "no analytics journal";
    std::map<std::string, int> firebase;
    for (std::string line; std::getline(events, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.value("sink", "") == "firebase") ++firebase[e.value("name", "")];
    }
    // A missing name reads as 0, and a repeated event as 2 or more; both fail.
    EXPECT_EQ(firebase["Level_1_Drawing_Start"], 1);
    EXPECT_EQ(firebase["Level_1_Drawing_Complete"], 1);
    EXPECT_EQ(firebase["Level_1_Coloring_Start"], 1);

    // A second process reads the value, so it must have reached the data directory.
    std::string stored = Shell("\"" + bin + "\" prefs get Level_1_Drawing_Complete" + common, &rc);
    EXPECT_EQ(rc, 0);
    // Trims the line ending; for empty output npos + 1 wraps to 0, giving an empty string.
    EXPECT_EQ(stored.substr(0, stored.find_last_not_of("\r\n") + 1), "1");

    std::ifstream dumpFile(dir / "dump.json");
    auto dump = nlohmann::json::parse(dumpFile, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    bool found = false, active = false;
    FindObject(dump, "ColorsPallet", found, active);
    EXPECT_TRUE(found && active) << "the palette is open at the end";
    EXPECT_TRUE(fs::exists(dir / "tracing.png"));
    // A failed ASSERT returns earlier, leaving the directory for inspection.
    fs::remove_all(dir);
}

}  // namespace
