#include "engine/core/StartupGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace cb;

TEST(StartupGate, OpenUnlessHeldAndAHeldGateLetsTheWaitersGoWhenItOpens) {
    StartupGate::Wait();  // nobody holds it: no wait at all
    std::atomic<bool> through{false};
    std::thread waiter;
    {
        StartupGate::Hold hold;
        waiter = std::thread([&] {
            StartupGate::Wait();
            through = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(through) << "the waiter went before the first frame";
        StartupGate::Open();
        waiter.join();
        EXPECT_TRUE(through);
        StartupGate::Close();
    }  // the hold ends: open again
    auto t0 = std::chrono::steady_clock::now();
    StartupGate::Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
}
