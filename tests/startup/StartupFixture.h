#pragma once
// A headless world with the real web client, the log captured and the stored settings in
// memory: the start-up services run here as they do in the game, against a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Http.h"
#include "game/services/MainThreadDispatcher.h"
#include "game/services/ThreadDispatcher.h"
#include "platform/services/CurlHttpClient.h"
#include "tests/startup/LoopbackServer.h"

namespace cb::test {

class StartupFixture : public ::testing::Test {
protected:
    std::unique_ptr<World> world = std::make_unique<World>();
    LoopbackServer server;
    CurlHttpClient http;

    void SetUp() override {
        world->MakeCurrent();
        Log::SetEcho(false);
        Log::SetHook([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(linesMutex_);
            lines_.emplace_back(line);
        });
        PlayerPrefs::Close();
        Http::SetService(&http);
        ThreadDispatcher::Initialize();
    }
    void TearDown() override {
        Http::SetService(nullptr);
        ThreadPool::Shared().WaitIdle();
        // The queues outlive every world: leave nothing behind for the next test.
        ThreadDispatcher::Initialize();
        Step(2);
        while (MainThreadDispatcher::Pending()) MainThreadDispatcher::Drain();
        Log::SetHook(nullptr);
        Log::SetEcho(true);
        PlayerPrefs::Close();
    }
    // A new start of the game: a fresh world; the stored settings stay.
    void Restart() {
        world = std::make_unique<World>();
        world->MakeCurrent();
        ThreadDispatcher::isInitialized = false;
        ThreadDispatcher::Initialize();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60);
    }
    // Steps frames (a little real time apart, as answers come from other threads) until `done`,
    // at most `seconds` of real time; returns the frames stepped, or -1 when it never came.
    int StepUntil(const std::function<bool()>& done, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        for (int frames = 0; std::chrono::steady_clock::now() < until; ++frames) {
            if (done()) return frames;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done() ? 0 : -1;
    }
    int StepUntilLogged(const std::string& line, double seconds = 5) {
        return StepUntil([&] { return Logged(line); }, seconds);
    }

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        return lines_;
    }
    bool Logged(const std::string& line) {
        auto l = Lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    bool LoggedStarting(const std::string& prefix) {
        for (auto& l : Lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void ClearLines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        lines_.clear();
    }

private:
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

}  // namespace cb::test
