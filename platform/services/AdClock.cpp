/*
 * Moves the shared time forward and then wakes the attached schedulers, with one mutex guarding
 * both the step and the list.
 */
#include "platform/services/AdClock.h"

#include <algorithm>

#include "platform/services/AdScheduler.h"

namespace cb {

void AdClock::Advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seconds > 0) now_.store(Now() + seconds, std::memory_order_release);
    for (AdScheduler* s : schedulers_) s->Wake();
}

void AdClock::Attach(AdScheduler* s) {
    std::lock_guard<std::mutex> lock(mutex_);
    schedulers_.push_back(s);
}

void AdClock::Detach(AdScheduler* s) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Waits for an Advance in progress, so no Wake reaches s afterwards.
    schedulers_.erase(std::remove(schedulers_.begin(), schedulers_.end(), s), schedulers_.end());
}

}  // namespace cb
