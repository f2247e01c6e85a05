/*
 * Runs delayed work on one thread, ordered by due time. After queues an item, Wake makes the
 * thread look at the clock again, and Settle blocks until nothing due is queued or running; one
 * mutex guards all of that state.
 */
#include "platform/services/AdScheduler.h"

#include <exception>

#include "engine/core/Log.h"

namespace cb {

AdScheduler::AdScheduler(AdClock& clock) : clock_(clock) {
    thread_ = std::thread([this] { Run(); });
    clock_.Attach(this);
}

AdScheduler::~AdScheduler() {
    // Leaves the clock first, so Advance cannot wake a scheduler that is going away.
    clock_.Detach(this);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdScheduler::After(double seconds, std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // At clock time 10 a delay of 2 is due at 12; a negative delay is due at once.
        queue_.push({clock_.Now() + (seconds > 0 ? seconds : 0), nextSeq_++, std::move(work)});
    }
    wake_.notify_all();
}

void AdScheduler::Wake() {
    // Taking the lock orders the clock's new time before the thread's next look at it.
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
}

bool AdScheduler::DueLocked() const { return !queue_.empty() && queue_.top().at <= clock_.Now(); }

void AdScheduler::Settle() {
    if (OnThisThread()) return;  // would wait for itself
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (!running_ && !DueLocked()); });
}

void AdScheduler::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || DueLocked(); });
        if (stop_) break;
        Item item = queue_.top();
        queue_.pop();
        running_ = true;
        // Work runs unlocked because it may call After, which takes this mutex.
        lock.unlock();
        try {
            item.work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Ad network: ") + e.what());
        }
        item.work = nullptr;  // captures go before the lock is taken again
        lock.lock();
        running_ = false;
        // Settle's waiters are told only when no further item is due.
        if (!DueLocked()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace cb
