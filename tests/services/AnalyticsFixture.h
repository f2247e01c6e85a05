/*
 * Lets analytics code be tested without the real SDKs. The fakes append what they are handed to
 * vectors, and the fixture puts them in the AnalyticsServices slots, collects log lines through a
 * hook and advances frames with Step. A test calls the code under test, waits for the pool where
 * work passes through it, steps the world and then reads the vectors. Slots, hook and dispatcher
 * queue reach beyond one fixture, so TearDown drains and resets them while the fakes still exist.
 */
#pragma once
// A headless world with recording fakes of the three analytics SDKs and the log captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsServices.h"
#include "game/services/ThreadDispatcher.h"

namespace cb::test {

struct FakeFirebase : IFirebaseAnalyticsSdk {
    std::vector<std::string> events;
    // Runs parallel to events: entry i is the thread that delivered event i. Neither vector is
    // locked, so deliveries must not overlap.
    std::vector<std::thread::id> threads;
    void LogEvent(const std::string& name) override {
        events.push_back(name);
        threads.push_back(std::this_thread::get_id());
    }
};

struct FakeGameAnalytics : IGameAnalyticsSdk {
    struct Progression {
        GAProgressionStatus status;
        std::string p1;
        std::optional<std::string> p2, p3;
        // Optional, so that a test can tell a score left out from a score of 0.
        std::optional<int> score;
    };
    int initializeCalls = 0;
    std::vector<Progression> progressions;
    std::vector<std::pair<std::string, std::optional<float>>> designs;
    void Initialize() override { ++initializeCalls; }
    void AddProgressionEvent(GAProgressionStatus s, const std::string& p1, const std::optional<std::string>& p2,
                             const std::optional<std::string>& p3, std::optional<int> score) override {
        progressions.push_back({s, p1, p2, p3, score});
    }
    void AddDesignEvent(const std::string& id, std::optional<float> v) override { designs.emplace_back(id, v); }
    void AddErrorEvent(GAErrorSeverity, const std::string&) override {}
};

struct FakeAppMetrica : IAppMetricaSdk {
    std::vector<std::pair<std::string, std::string>> events;
    bool fail = false;
    void ReportEvent(const std::string& name, const std::string& json) override {
        // Throws before recording, so a failed report leaves no entry in events.
        if (fail) throw std::runtime_error("network down");
        events.emplace_back(name, json);
    }
};

class AnalyticsFixture : public ::testing::Test {
protected:
    World world;
    FakeFirebase firebase;
    FakeGameAnalytics gameAnalytics;
    FakeAppMetrica appMetrica;

    void SetUp() override {
        world.MakeCurrent();
        Log::SetEcho(false);
        Log::SetHook([this](std::string_view line) {
            // Lines can be logged from other threads while the test reads them, hence the lock
            // here and in the readers below.
            std::lock_guard<std::mutex> lock(linesMutex_);
            lines_.emplace_back(line);
        });
        AnalyticsServices::SetFirebase(&firebase);
        AnalyticsServices::SetGameAnalytics(&gameAnalytics);
        AnalyticsServices::SetAppMetrica(&appMetrica);
    }

    void TearDown() override {
        // The queue outlives every world: leave nothing behind for the next test.
        ThreadPool::Shared().WaitIdle();
        // The workers had to finish first, since they may still be queueing actions. The steps
        // then let the queue run while the slots and the hook are still in place.
        ThreadDispatcher::Initialize();
        Step(2);
        Log::SetHook(nullptr);
        Log::SetEcho(true);
        AnalyticsServices::Clear();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }

    // Returns a copy, so callers can walk the lines without holding the lock.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        return lines_;
    }
    void ClearLines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        lines_.clear();
    }
    // Compares whole lines, not parts of them. It must not take the lock itself, because Lines()
    // does and the mutex is not recursive.
    int CountLines(const std::string& line) {
        auto l = Lines();
        return int(std::count(l.begin(), l.end(), line));
    }

private:
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

}  // namespace cb::test
