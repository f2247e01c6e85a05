#pragma once
// The time the simulated ad networks live by. The app moves it on by each frame's unscaled time,
// so a headless run at a fixed frame time sees the same loads at the same frames every time;
// tests move it by hand. Any thread may read it; one thread moves it.
#include <atomic>
#include <mutex>
#include <vector>

namespace cb {

class AdScheduler;

class AdClock {
public:
    double Now() const { return now_.load(std::memory_order_acquire); }
    // Moves time on and wakes the schedulers whose work fell due. Does not wait for that work:
    // Settle on each scheduler for that.
    void Advance(double seconds);

private:
    friend class AdScheduler;
    void Attach(AdScheduler* s);
    void Detach(AdScheduler* s);

    std::atomic<double> now_{0};
    std::mutex mutex_;
    std::vector<AdScheduler*> schedulers_;
};

}  // namespace cb
