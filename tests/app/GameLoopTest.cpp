// The run loop's contract with its observers, over the offscreen platform and an empty world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoop.h"
#include "platform/headless/HeadlessPlatform.h"

namespace cb {
namespace {

// One list for all watchers, so it shows the order between observers and not just within each.
// SetUp empties it before each test.
std::vector<std::string> g_calls;

// Records each callback under its tag. Depending on its fields it also asks for the end after a
// given frame, closes the window during a pump, or changes the exit code.
struct Watcher : LoopObserver {
    std::string tag;
    long long endAfter = 0;  // 0: never asks
    bool quitAt2 = false;
    long long last = 0;
    explicit Watcher(std::string t) : tag(std::move(t)) {}
    void AfterPump(World& w) override {
        g_calls.push_back(tag + ".pump");
        // A count of 1 here means one frame has been stepped, so the request comes in the pump
        // that would lead to the second.
        if (quitAt2 && w.time.frameCount == 1) w.input.quitRequested = true;
    }
    void AfterFrame(World& w, long long frame) override {
        last = frame;
        // Writes the loop's frame number and the world's count side by side, as in "a.frame1@1",
        // so a drift between them would show.
        g_calls.push_back(tag + ".frame" + std::to_string(frame) + "@" + std::to_string(w.time.frameCount));
    }
    bool WantsEnd() const override { return endAfter && last >= endAfter; }
    void AtExit(World&) override { g_calls.push_back(tag + ".exit"); }
    void Conclude(RunOutcome& o) override {
        g_calls.push_back(tag + ".conclude" + std::to_string(o.exitCode));
        // Makes one observer overrule the exit code, which shows that Finish returns what the
        // observers leave in the outcome.
        if (tag == "b") o.exitCode = 7;
    }
};

struct GameLoopTest : ::testing::Test {
    std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
    World world;
    RunOutcome outcome;
    void SetUp() override {
        g_calls.clear();
        std::string err;
        ASSERT_TRUE(platform->Open(PlatformConfig{}, err)) << err;
        world.MakeCurrent();
        platform->Attach(world);
    }
    // Runs before the fixture's members are destroyed, so the platform lets go of the world while
    // it still exists.
    void TearDown() override { platform->Detach(); }
    // The order a caller has to keep: Step and Present only after a Pump that returned true, and
    // Finish once, after the first false.
    int Run(GameLoop& loop) {
        while (loop.Pump()) {
            loop.Step();
            loop.Present();
        }
        return loop.Finish();
    }
};

// Each phase goes through all observers, in the order they were attached, before the next phase
// begins. Both AtExit calls therefore come before the first Conclude, and a still sees code 0
// because b sets 7 after it.
TEST_F(GameLoopTest, ObserversSeeEachFrameInOrderUntilTheFramesRunOut) {
    Watcher a("a"), b("b");
    GameLoop loop(world, *platform, 1.0f / 60, 2, outcome);
    loop.Attach(a);
    loop.Attach(b);
    EXPECT_EQ(Run(loop), 7);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.pump", "b.pump", "a.frame1@1", "b.frame1@1", "a.pump", "b.pump",
                                        "a.frame2@2", "b.frame2@2", "a.exit", "b.exit", "a.conclude0", "b.conclude0"}));
}

TEST_F(GameLoopTest, TheRunEndsAfterTheFrameAnObserverAsksOrBeforeTheStepWhenTheWindowCloses) {
    Watcher ender("e");
    ender.endAfter = 3;
    // A frame limit of 0 means no limit, so only the observer's wish after frame 3 ends this run.
    GameLoop endless(world, *platform, 1.0f / 60, 0, outcome);
    endless.Attach(ender);
    Run(endless);
    EXPECT_EQ(world.time.frameCount, 3);

    Watcher quitter("q");
    quitter.quitAt2 = true;
    World other;
    other.MakeCurrent();
    platform->Attach(other);
    GameLoop closing(other, *platform, 1.0f / 60, 10, outcome);
    closing.Attach(quitter);
    Run(closing);
    EXPECT_EQ(other.time.frameCount, 1);  // the closing frame is never stepped
    EXPECT_EQ(quitter.last, 1);
    platform->Attach(world);  // before the other world goes
}

TEST_F(GameLoopTest, AFileNotWrittenEndsTheRunWithOneBeforeTheVerdicts) {
    Watcher a("a");
    GameLoop loop(world, *platform, 1.0f / 60, 1, outcome);
    loop.Attach(a);
    // Set before the run starts, as a failed write during it would leave it. Finish turns it into
    // exit code 1 before it calls Conclude, hence the 1 in the last entry.
    outcome.writeFailed = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(loop), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be written"), std::string::npos);
    EXPECT_EQ(g_calls.back(), "a.conclude1");  // the verdicts hear of it
}

}  // namespace
}  // namespace cb
