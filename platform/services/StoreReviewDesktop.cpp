/*
 * Plays the part of a store's review service with delayed steps. A manager from
 * CreateReviewManager turns a call into a job and hands it to Core::Schedule; the worker in
 * Core::Run takes jobs in order, waits for the front one's due time, then logs and calls back on
 * its own thread. Managers hold the core weakly, so one that outlives the service does nothing
 * when called and its callback stays silent.
 */
#include "platform/services/StoreReviewDesktop.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace cb {

// One worker thread, started with the first step, running each step once its delay is over.
struct StoreReviewDesktop::Core {
    using Clock = std::chrono::steady_clock;
    struct Job {
        Clock::time_point due;
        std::function<void()> fn;
    };

    Options options;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;  // in order of their due times: every job has the same delay
    bool stopping = false;
    std::thread worker;
    // Raised on the worker and read from the service's getters without the mutex, hence atomic.
    std::atomic<int> requests{0}, launches{0};

    ~Core() {
        {
            // Set under the mutex so the worker cannot test the flag, miss the wake-up and then
            // sleep for good. A step already running is not cut short: the join below waits for
            // it.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    void Schedule(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) return;
        jobs.push_back({Clock::now() + options.delay, std::move(fn)});
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
        wake.notify_all();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            if (jobs.empty()) {
                wake.wait(lock);
                continue;
            }
            // A new job goes behind the front one, so only the front needs watching. With a 300 ms
            // delay, steps asked for at 0 and 100 ms run at about 300 and 400. After a wait the
            // loop tests everything again, which covers early wake-ups and a stop.
            if (Clock::now() < jobs.front().due) {
                wake.wait_until(lock, jobs.front().due);
                continue;
            }
            std::function<void()> fn = std::move(jobs.front().fn);
            jobs.pop_front();
            // The step runs unlocked: a request's callback may launch the flow at once, and that
            // goes through Schedule, which takes this same mutex.
            lock.unlock();
            fn();
            lock.lock();
        }
    }
};

namespace {

class DesktopReviewManager : public IReviewManager {
public:
    explicit DesktopReviewManager(std::weak_ptr<StoreReviewDesktop::Core> core) : core_(std::move(core)) {}

    void RequestReviewFlow(RequestDone done) override {
        auto core = core_.lock();
        if (!core) return;
        std::string error = core->options.requestError;
        // A plain pointer is enough, as the core owns the job and joins the worker before its
        // fields go. A shared one would make the core keep itself alive through its own queue.
        StoreReviewDesktop::Core* c = core.get();
        core->Schedule([c, error, done = std::move(done)] {
            // Counted before the callback, so a callback reading requestsCompleted() finds its own
            // step included.
            ++c->requests;
            if (!error.empty()) {
                Log::Info("Store review: the review flow request failed: " + error);
                if (done) done(nullptr, error);
                return;
            }
            Log::Info("Store review: review flow ready");
            if (done) done(std::make_shared<ReviewInfo>(ReviewInfo{"desktop"}), "");
        });
    }

    void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, LaunchDone done) override {
        auto core = core_.lock();
        if (!core) return;
        std::string error = core->options.launchError;
        // A null info fails like any other launch, after the delay and through the callback; a
        // configured launchError takes precedence over this text.
        if (!info && error.empty()) error = "no review info";
        StoreReviewDesktop::Core* c = core.get();
        core->Schedule([c, error, done = std::move(done)] {
            ++c->launches;
            if (!error.empty()) {
                Log::Info("Store review: the review flow failed to launch: " + error);
                if (done) done(error);
                return;
            }
            Log::Info("Store review: review flow finished (a desktop has no store, so no dialog was shown)");
            if (done) done("");
        });
    }

private:
    std::weak_ptr<StoreReviewDesktop::Core> core_;
};

}  // namespace

StoreReviewDesktop::StoreReviewDesktop() : StoreReviewDesktop(Options{}) {}

StoreReviewDesktop::StoreReviewDesktop(Options options) : core_(std::make_shared<Core>()) {
    // Filled in before a manager can exist, so the options are settled by the time a step or the
    // worker reads them.
    core_->options = std::move(options);
}

StoreReviewDesktop::~StoreReviewDesktop() = default;

std::unique_ptr<IReviewManager> StoreReviewDesktop::CreateReviewManager() {
    return std::make_unique<DesktopReviewManager>(core_);
}

int StoreReviewDesktop::requestsCompleted() const { return core_->requests.load(); }
int StoreReviewDesktop::launchesCompleted() const { return core_->launches.load(); }

}  // namespace cb
