#pragma once
// A fixed set of worker threads for background work (event-name checks, file chores).
// Tasks run in the order submitted, on whichever worker is free; anything they change in the
// game goes back through a main-thread queue.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cb {

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads);
    // Runs what is still queued, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool: one worker per hardware thread, at least two.
    static ThreadPool& Shared();

    // False (and the task is dropped) once the pool is shutting down.
    bool Submit(std::function<void()> task);
    // Blocks until the queue is empty and no task is running.
    void WaitIdle();
    std::size_t Size() const { return workers_.size(); }

private:
    void Work();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace cb
