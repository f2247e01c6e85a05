/*
 * Runs coroutines and delayed calls on a component and checks in which frame each one goes on and
 * what ends it. Time moves by stepping the world 0.1 s a frame, so waits are counted in whole
 * steps. The routines write to their host's log, and the tests read their progress from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace cb;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("start");
        co_await NextFrame{};
        log.push_back("next");
        co_await Seconds{0.5f};
        log.push_back("half");
        co_await EndOfFrame{};
        log.push_back("eof");
    }
    Routine Child() {
        co_await NextFrame{};
        log.push_back("child");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
};

struct RoutineFixture : ::testing::Test {
    World world;
    Host* host = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        host = world.CreateObject("host")->AddComponent<Host>();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(0.1f);
    }
};
}  // namespace

TEST_F(RoutineFixture, WaitsForFramesSecondsAndEndOfFrame) {
    host->StartCoroutine(host->Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));  // runs to its first wait at once
    Step();
    EXPECT_EQ(host->log.back(), "next");
    // The half-second wait began in the step before, so these four steps bring it to 0.4 s and the
    // fifth ends it.
    Step(4);  // 0.4 s of the 0.5 s
    EXPECT_EQ(host->log.back(), "next");
    Step();
    EXPECT_EQ(host->log.back(), "eof");  // the half-second wait ended, then the same frame's end
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, TimeScaleSlowsSecondsButNotRealtime) {
    world.time.timeScale = 0.5f;
    bool scaled = false, real = false;
    struct Waiter : Component {};
    // A lambda coroutine reaches its captures through the closure object, so the closure is a
    // named local that outlives the routine; a temporary would leave the captures dangling.
    auto r1 = [&]() -> Routine {
        co_await Seconds{0.3f};
        scaled = true;
    };
    auto r2 = [&]() -> Routine {
        co_await Realtime{0.3f};
        real = true;
    };
    host->StartCoroutine(r1());
    host->StartCoroutine(r2());
    // Three steps are 0.3 s of real time but 0.15 s at half scale; the scaled wait needs six.
    Step(3);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    Step(3);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineFixture, AwaitingARoutineResumesAfterIt) {
    host->StartCoroutine(host->Parent());
    Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"child"}));
    // The parent goes on one frame after its child ends, not in the same one.
    Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineFixture, RoutinesEndWithTheirObject) {
    host->StartCoroutine(host->Forever());
    Step(2);
    // Switching the object off ends the routine for good: switching it on again must add no ticks.
    size_t ticks = host->log.size();
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    Step(2);
    EXPECT_EQ(host->log.size(), ticks);
    host->StartCoroutine(host->Forever());
    world.Destroy(host->gameObject());
    Step(2);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, DisablingTheComponentKeepsItsRoutines) {
    host->StartCoroutine(host->Forever());
    host->SetEnabled(false);
    Step(2);
    // One tick when started and one for each of the two steps.
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(RoutineFixture, DelayedCallsFireOnceAndDieWithTheirOwner) {
    int fired = 0;
    host->Invoke([&] { ++fired; }, 0.25f);
    // Two steps make 0.2 s, short of 0.25; the third passes it.
    Step(2);
    EXPECT_EQ(fired, 0);
    Step();
    EXPECT_EQ(fired, 1);
    Step(5);
    EXPECT_EQ(fired, 1);
    host->Invoke([&] { ++fired; }, 0.25f);
    world.Destroy(host->gameObject());
    Step(3);
    EXPECT_EQ(fired, 1);
}
