/*
 * Workers share one queue guarded by one mutex: Submit adds a task and wakes a worker, which runs
 * it with the lock released and signals idle if nothing is left. The destructor sets the stop
 * flag, after which new tasks are refused while queued ones still run.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace cb {

ThreadPool::ThreadPool(std::size_t threads) {
    // With no worker at all, queued tasks would never run and WaitIdle would not return.
    threads = std::max<std::size_t>(1, threads);
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0 when the count is unknown; the minimum covers that too.
    static ThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
    return pool;
}

bool ThreadPool::Submit(std::function<void()> task) {
    if (!task) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void ThreadPool::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to run
        auto task = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so WaitIdle cannot find the queue empty and take
        // the pool for idle while a task is in hand.
        ++running_;
        lock.unlock();
        // A failing task must not take the worker (and with it the process) down.
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("Background task failed: ") + e.what());
        } catch (...) {
            Log::Error("Background task failed with an unknown error");
        }
        task = nullptr;  // release what it captured before reporting idle
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace cb
