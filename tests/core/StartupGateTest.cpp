/*
 * Checks the gate that keeps background work waiting during startup. A Hold closes it for a scope;
 * Open lets waiters through with true, Abandon sends them off with false, and the end of the hold
 * leaves it open for the next run. The gate's state is static, so each test has to leave it open.
 */
#include "engine/core/StartupGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace cb;

TEST(StartupGate, OpenUnlessHeldAndAHeldGateLetsTheWaitersGoWhenItOpens) {
    EXPECT_TRUE(StartupGate::Wait());  // nobody holds it: no wait at all
    std::atomic<bool> through{false};
    std::thread waiter;
    {
        StartupGate::Hold hold;
        waiter = std::thread([&] {
            StartupGate::Wait();
            through = true;
        });
        // Gives the thread time to reach its wait; a gate that failed to block would have set the
        // flag by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(through) << "the waiter went before the first frame";
        StartupGate::Open();
        waiter.join();
        EXPECT_TRUE(through);
        EXPECT_TRUE(StartupGate::Wait());
        // Closed again on purpose, so that the wait below returns quickly only if the hold's end
        // opens the gate.
        StartupGate::Close();
    }  // the hold ends: open again
    auto t0 = std::chrono::steady_clock::now();
    StartupGate::Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
}

TEST(StartupGate, ARunThatEndsFirstTellsTheWaitersAndLaterComersTheirWorkIsNotWanted) {
    std::atomic<int> answer{-1};
    {
        StartupGate::Hold hold;
        // Should the thread come to its wait after Abandon, it still gets false, so the result
        // does not hang on the sleep.
        std::thread waiter([&] { answer = StartupGate::Wait() ? 1 : 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto t0 = std::chrono::steady_clock::now();
        StartupGate::Abandon();
        waiter.join();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500)) << "let go at once";
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(StartupGate::Wait()) << "work asked for after the end is not started either";
    }
    EXPECT_TRUE(StartupGate::Wait()) << "the next run starts with the gate open";
    StartupGate::Abandon();  // a loop run without a hold (tests, tools)
    EXPECT_TRUE(StartupGate::Wait()) << "an open gate stays open";
}
