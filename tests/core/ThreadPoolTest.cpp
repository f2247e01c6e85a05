/*
 * Checks that the pool runs submitted tasks on its own threads, outlives a task that throws, and
 * finishes its queue before it is destroyed. Tasks report through an atomic counter and, for
 * thread ids, a set behind a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"

namespace cb {
namespace {

TEST(ThreadPool, RunsEveryTaskOnWorkersAndSurvivesAThrowingOne) {
    ThreadPool pool(3);
    std::atomic<int> done{0};
    std::mutex m;
    std::set<std::thread::id> threads;
    Log::SetEcho(false);
    pool.Submit([] { throw std::runtime_error("bad task"); });
    for (int i = 0; i < 200; ++i)
        pool.Submit([&] {
            {
                std::lock_guard<std::mutex> lock(m);
                threads.insert(std::this_thread::get_id());
            }
            ++done;
        });
    pool.WaitIdle();
    Log::SetEcho(true);
    EXPECT_EQ(done, 200);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    // An upper bound only: a quick worker may take many tasks and leave another none.
    EXPECT_LE(threads.size(), 3u);
}

TEST(ThreadPool, DestructionFinishesQueuedWork) {
    std::atomic<int> done{0};
    {
        ThreadPool pool(2);
        for (int i = 0; i < 20; ++i)
            pool.Submit([&] {
                // Slows the tasks so that work is still queued when the scope ends; no WaitIdle is
                // called, so the destructor has to do the waiting.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++done;
            });
    }
    EXPECT_EQ(done, 20);
    EXPECT_GE(ThreadPool::Shared().Size(), 2u);
}

}  // namespace
}  // namespace cb
