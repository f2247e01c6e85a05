#pragma once
// The thread of one simulated ad network: work is handed in with a delay on the network's clock
// and runs on that thread, in time order (ties in the order given), once the clock has reached
// its time. Settle waits until everything due by the clock's present time has run, which is what
// makes a run reproducible: the app settles each network after moving the clock, before the
// frame drains the main-thread queue.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AdClock.h"

namespace cb {

class AdScheduler {
public:
    explicit AdScheduler(AdClock& clock);
    ~AdScheduler();  // drops what has not run yet and joins the thread
    AdScheduler(const AdScheduler&) = delete;
    AdScheduler& operator=(const AdScheduler&) = delete;

    // Any thread, the scheduler's own included.
    void After(double seconds, std::function<void()> work);
    void Settle();
    bool OnThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    AdClock& clock() const { return clock_; }

private:
    friend class AdClock;
    void Wake();
    void Run();
    bool DueLocked() const;

    struct Item {
        double at;
        unsigned long long seq;
        std::function<void()> work;
        bool operator>(const Item& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    AdClock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue_;
    unsigned long long nextSeq_ = 0;
    bool running_ = false;  // a piece of work is running now
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace cb
