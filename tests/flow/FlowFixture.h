#pragma once
// A headless play scene: a content folder of hand-written picture templates and words, a fresh
// data folder for the stored settings, and a world stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AnalyticsServices.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"
#include "scenes/GameScenes.h"

namespace cb::testing {

// A small main-sequence picture: two areas, two segments, a piece of scenery per segment.
inline std::string MainPicture(const std::string& name) {
    return "colorbook-picture 1\n"
           "name " +
           name +
           "\n"
           "character\n"
           "comOrtho 5\n"
           "end\n"
           "painter\n"
           "orthographicSize 5\n"
           "end\n"
           "area Area 0\n"
           "correct #ea5a47\n"
           "colors #5c9e31 #ea5a47 #61b2e4\n"
           "maxRatio 0.7\n"
           "MidPoint 0.5 0.4\n"
           "vertices 4\n0 0  1 0  1 1  0 1\n"
           "triangles 2\n0 1 2  0 2 3\n"
           "end\n"
           "area Area 1\n"
           "correct #61b2e4\n"
           "colors #61b2e4 #ea5a47 #5c9e31\n"
           "MidPoint -0.5 -0.5\n"
           "vertices 3\n-1 -1  0 -1  0 0\n"
           "triangles 1\n0 1 2\n"
           "end\n"
           "segment Segment 0\n"
           "closed 1\n"
           "width 0.15\n"
           "points 3\n0 0  1 0  1 1\n"
           "end\n"
           "segment Segment 1\n"
           "points 2\n-1 -1  0 0\n"
           "end\n"
           "scenery Eye\n"
           "color #000000\n"
           "reveal segment 0\n"
           "vertices 3\n0 0  0.1 0  0 0.1\n"
           "triangles 1\n0 1 2\n"
           "end\n"
           "scenery Dot\n"
           "reveal start\n"
           "vertices 3\n0 0  0.1 0  0 0.1\n"
           "triangles 1\n0 1 2\n"
           "end\n";
}

// A gallery picture (painted straight away, no outline drawer) with `areas` areas.
inline std::string GalleryPicture(int areas, bool canScaleInGallery) {
    std::string s = "colorbook-picture 1\nname Tile\ncharacter\nGalleryCharacter 1\noutlineDrawer 0\n";
    s += std::string("canScaleInGallery ") + (canScaleInGallery ? "1" : "0") + "\nend\npainter\nend\n";
    for (int i = 0; i < areas; ++i) {
        s += "area Area " + std::to_string(i) + "\ncorrect #ea5a47\ncolors #5c9e31 #ea5a47 #61b2e4\n";
        s += "MidPoint 0.5 0.4\nvertices 3\n0 0  1 0  0 1\ntriangles 1\n0 1 2\nend\n";
    }
    return s;
}

struct Event {
    std::string sink;  // "firebase", "gameanalytics", "appmetrica"
    std::string name;  // the event name; for appmetrica the parameters' JSON text
    bool operator==(const Event&) const = default;
    bool operator<(const Event& o) const { return sink != o.sink ? sink < o.sink : name < o.name; }
    friend void PrintTo(const Event& e, std::ostream* os) { *os << e.sink << ":" << e.name; }
};

// Stands in for the three SDKs and keeps what reached them, in order of delivery.
struct RecordingSdks : IFirebaseAnalyticsSdk, IGameAnalyticsSdk, IAppMetricaSdk {
    std::vector<Event> events;
    void LogEvent(const std::string& name) override { events.push_back({"firebase", name}); }
    void Initialize() override {}
    void AddProgressionEvent(GAProgressionStatus status, const std::string& p1, const std::optional<std::string>&,
                             const std::optional<std::string>&, std::optional<int>) override {
        events.push_back({"gameanalytics", std::string(ToString(status)) + " " + p1});
    }
    void AddDesignEvent(const std::string&, std::optional<float>) override {}
    void AddErrorEvent(GAErrorSeverity, const std::string&) override {}
    void ReportEvent(const std::string& name, const std::string& json) override {
        events.push_back({"appmetrica", name + " " + json});
    }
};

// The log lines a test saw. Lines come from worker threads too (the thread pool's event checks),
// so the list is guarded; read it through snapshot().
class LogLines {
public:
    void push(std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }
    std::vector<std::string> snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FlowFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<World> world;
    LogLines logLines;
    RecordingSdks sdks;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("cb_flow_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        std::filesystem::create_directories(dir / "data");
        Resources::SetRoot((dir / "content").string());
        Write("Categories/TestFolder/Words/words.txt", "Apple\r\n  Ball \n\nCat\n");
        Write("Categories/0/0.pic", MainPicture("Apple"));
        Write("Categories/0/1.pic", MainPicture("Ball"));
        Log::SetEcho(false);
        Log::SetHook([this](std::string_view l) { logLines.push(l); });
        LevelManager::isSpecialUnlock = false;
        AnalyticsServices::SetFirebase(&sdks);
        AnalyticsServices::SetGameAnalytics(&sdks);
        AnalyticsServices::SetAppMetrica(&sdks);
        ASSERT_TRUE(PlayerPrefs::Open((dir / "data").string()));
    }

    void TearDown() override {
        if (world) Flush();
        world.reset();
        AnalyticsServices::Clear();
        PlayerPrefs::Close();
        Log::SetHook(nullptr);
        Log::SetEcho(true);
        Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& resourceFile, const std::string& text) {
        auto p = dir / "content" / resourceFile;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // A new run: a fresh world on the same data, starting in `scene`.
    void Run(const std::string& scene, int frames = 3) {
        world.reset();
        world = std::make_unique<World>();
        world->MakeCurrent();
        // What the app keeps for the whole run: the event sinks and the main-thread queue.
        GameObject* analytics = world->CreateObject("Analytics");
        analytics->AddComponent<InitializeFirebase_CB>();
        analytics->AddComponent<GameAnalyticsHandler>();
        ThreadDispatcher::Initialize();
        RegisterGameScenes(*world);
        ASSERT_TRUE(world->LoadSceneNow(scene));
        Step(frames);
    }
    // The same data after the process ended: the store is closed and opened again.
    void Restart(const std::string& scene, int frames = 3) {
        world.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open((dir / "data").string()));
        logLines.clear();
        sdks.events.clear();
        Run(scene, frames);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60);
    }

    LevelManager* lm() const { return LevelManager::Instance; }
    std::string TextAt(const std::string& path) const {
        GameObject* g = world->Find(path);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    bool Logged(const std::string& needle) const {
        for (auto& l : logLines.snapshot())
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }

    // Lets the event-name checks finish on the pool and their deliveries drain.
    void Flush() {
        ThreadPool::Shared().WaitIdle();
        Step();
    }
    // The analytics deliveries so far, sorted: the name checks run on several workers, so
    // Firebase events may arrive in any order. Forgets them.
    std::vector<Event> Events() {
        Flush();
        return Sorted(std::exchange(sdks.events, {}));
    }
    static std::vector<Event> Sorted(std::vector<Event> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace cb::testing
