/*
 * Simulates a rewarded-video network whose loads answer after a delay with a video, an error or
 * neither, drawn from a seeded generator. The scheduler runs the timed work against the shared
 * Core, and Raise then either runs the resulting event at once or queues it for PumpMainThread.
 * Videos hold Core weakly, so one that outlives the network refuses to show instead of reaching
 * into it. In a frame, Settle must come before PumpMainThread for newly due events to be raised in
 * that frame.
 */
#include "platform/services/SimAdmobNetwork.h"

#include <deque>
#include <exception>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "platform/services/AdScheduler.h"

namespace cb {
namespace {

// Declared ahead because Core refers to it by pointer, while its own methods need Core complete.
class SimRewardedAd;

}  // namespace

struct SimAdmobNetwork::Core : std::enable_shared_from_this<SimAdmobNetwork::Core> {
    Core(AdClock& clock, SimAdmobConfig c, uint32_t seed, bool reachable)
        : config(std::move(c)), reachable(reachable), rng(seed) {
        scheduler = std::make_unique<AdScheduler>(clock);
    }
    ~Core() { scheduler.reset(); }  // joins the thread before the rest goes

    double Chance() {
        std::lock_guard<std::mutex> lock(mutex);
        // The top 24 bits of a 32-bit draw give a value from 0 up to, but not including, 1; a draw
        // of 0x80000000 gives 0.5. With the "<" tests below, a rate of 0 never hits and a rate of
        // 1 always does.
        return double(rng() >> 8) / double(1u << 24);
    }
    // Runs `event` where the game asked for it: on the main thread's pump or right here.
    void Raise(std::function<void()> event) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (mainThreadEvents) {
                mainQueue.push_back(std::move(event));
                return;
            }
        }
        // Called with the lock released, since a handler may call back into the network, which
        // takes the same mutex.
        event();
    }
    void SetError(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        lastError = text;
    }
    void Show(const std::shared_ptr<SimRewardedAd>& ad, std::function<void(const AdReward&)> onReward);

    const SimAdmobConfig config;
    const bool reachable;
    mutable std::mutex mutex;
    std::mt19937 rng;
    bool mainThreadEvents = false;
    bool initialized = false;
    int loading = 0;
    // Weak, so the network does not keep alive a video the game has dropped; Status then reports
    // none loaded.
    std::weak_ptr<SimRewardedAd> latest;
    std::string lastError;
    std::deque<std::function<void()>> mainQueue;
    std::unique_ptr<AdScheduler> scheduler;  // last: its thread uses the rest
};

namespace {

class SimRewardedAd : public IRewardedAd, public std::enable_shared_from_this<SimRewardedAd> {
public:
    SimRewardedAd(std::weak_ptr<SimAdmobNetwork::Core> core, double expiresAt)
        : core_(std::move(core)), expiresAt_(expiresAt) {}

    bool CanShowAd() const override { return WhyNot().empty(); }
    // Empty when the video can be shown.
    std::string WhyNot() const {
        auto core = core_.lock();
        if (!core) return "The ad network has shut down.";
        std::lock_guard<std::mutex> lock(mutex_);
        if (used_) return "The ad has already been shown.";
        // The end is exclusive: with expiresAt_ at 100, the video can be shown at 99.9 but not at
        // 100.
        if (core->scheduler->clock().Now() >= expiresAt_) return "The ad has expired.";
        return "";
    }
    void SetEvents(RewardedAdEvents events) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_ = std::move(events);
    }
    // Hands out a copy so that handlers run without the ad's mutex and may themselves call
    // SetEvents or CanShowAd.
    RewardedAdEvents Events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void MarkUsed() {
        std::lock_guard<std::mutex> lock(mutex_);
        used_ = true;
    }
    void Show(std::function<void(const AdReward&)> onReward) override {
        if (auto core = core_.lock()) core->Show(shared_from_this(), std::move(onReward));
    }

private:
    std::weak_ptr<SimAdmobNetwork::Core> core_;
    const double expiresAt_;
    mutable std::mutex mutex_;
    bool used_ = false;
    RewardedAdEvents events_;
};

}  // namespace

void SimAdmobNetwork::Core::Show(const std::shared_ptr<SimRewardedAd>& ad,
                                 std::function<void(const AdReward&)> onReward) {
    // Sets lastError at once but reports to the ad's handler 0.2 clock seconds later, not inside
    // Show. The scheduled work can hold a bare this because the destructor ends the scheduler's
    // thread before the other members go.
    auto fail = [this, ad](std::string why) {
        SetError(why);
        scheduler->After(0.2, [this, ad, why] {
            Raise([ad, why] {
                if (auto f = ad->Events().OnAdFullScreenContentFailed) f(AdError{0, why});
            });
        });
    };
    if (std::string why = ad->WhyNot(); !why.empty()) return fail(why);
    // Spent before the failure draw and the presenter's answer, so a video that fails at either
    // point cannot be shown again and a new one must be loaded.
    ad->MarkUsed();
    if (Chance() < config.showFailureRate) return fail("Internal error: the video could not be played.");

    // The presenter may keep these callbacks after the network is gone, so they hold Core weakly
    // and then do nothing.
    std::weak_ptr<Core> weak = weak_from_this();
    auto rewarded = [weak, ad, onReward] {
        auto core = weak.lock();
        if (!core) return;
        core->scheduler->After(0, [c = core.get(), onReward] {
            c->Raise([onReward] {
                if (onReward) onReward(AdReward{"Reward", 1});
            });
        });
    };
    auto closed = [weak, ad] {
        auto core = weak.lock();
        if (!core) return;
        core->scheduler->After(0, [c = core.get(), ad] {
            c->Raise([ad] {
                if (auto f = ad->Events().OnAdFullScreenContentClosed) f();
            });
        });
    };
    IAdPresenter* presenter = AdServices::GetPresenter();
    // A refusal returns here, before the opened, impression and paid events are scheduled.
    if (presenter && !presenter->Present({config.network, float(config.videoLength)}, rewarded, closed))
        return fail("Another ad is already showing.");
    AdValue value{config.valueMicros, config.currency, AdValue::PrecisionType::Precise};
    scheduler->After(0, [this, ad, value] {
        Raise([ad, value] {
            RewardedAdEvents e = ad->Events();
            if (e.OnAdFullScreenContentOpened) e.OnAdFullScreenContentOpened();
            if (e.OnAdImpressionRecorded) e.OnAdImpressionRecorded();
            if (e.OnAdPaid) e.OnAdPaid(value);
        });
    });
    if (!presenter) {
        // Nobody to watch it: the video plays unseen for its length.
        scheduler->After(config.videoLength, [rewarded, closed] {
            rewarded();
            closed();
        });
    }
}

SimAdmobNetwork::SimAdmobNetwork(AdClock& clock, SimAdmobConfig config, uint32_t seed, bool reachable)
    : core_(std::make_shared<Core>(clock, std::move(config), seed, reachable)) {}

SimAdmobNetwork::~SimAdmobNetwork() = default;

void SimAdmobNetwork::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->mainThreadEvents = onMainThread;
}

void SimAdmobNetwork::Initialize(std::function<void()> onInitialized) {
    Core* c = core_.get();
    c->scheduler->After(c->config.initDelay, [c, onInitialized] {
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            // Only Status reads this flag; loading and showing do not wait for it.
            c->initialized = true;
        }
        c->Raise([onInitialized] {
            if (onInitialized) onInitialized();
        });
    });
}

void SimAdmobNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    Core* c = core_.get();
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        // Counted at the call, so Status reads loading during the delay too. Loads may overlap,
        // hence a count and not a flag.
        ++c->loading;
    }
    std::weak_ptr<Core> weak = core_;
    c->scheduler->After(c->config.loadDelay, [c, weak, adUnitId, callback] {
        std::shared_ptr<SimRewardedAd> ad;
        std::optional<AdError> error;
        // An unreachable device draws no number. Otherwise the second rate applies to what the
        // first leaves: with noAnswerRate 0.1 and fillRate 0.5, about 10% of loads carry nothing,
        // 45% a video and 45% "No fill."
        if (!c->reachable) {
            error = AdError{2, "Network error."};
        } else if (c->Chance() < c->config.noAnswerRate) {
            // Neither: the SDK's rare answer that carries nothing at all.
        } else if (c->Chance() < c->config.fillRate) {
            // The expiry runs from the moment the load answers, not from the request.
            ad = std::make_shared<SimRewardedAd>(weak, c->scheduler->clock().Now() + c->config.expiry);
        } else {
            error = AdError{3, "No fill."};
        }
        {
            // Updated before the callback is raised, so a callback that asks for Status finds this
            // load finished. A load that brings a video clears the last error.
            std::lock_guard<std::mutex> lock(c->mutex);
            --c->loading;
            if (ad) c->latest = ad;
            c->lastError = error ? error->message : (ad ? "" : "Load answered with neither an ad nor an error.");
        }
        c->Raise([callback, ad, error] {
            if (callback) callback(ad, error);
        });
    });
}

AdNetworkStatus SimAdmobNetwork::Status() const {
    std::shared_ptr<SimRewardedAd> latest;
    AdNetworkStatus s;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        s.initialized = core_->initialized;
        s.loading = core_->loading > 0;
        s.lastError = core_->lastError;
        latest = core_->latest.lock();
    }
    // Asked after the network's mutex is released, as CanShowAd takes the ad's own mutex.
    s.loaded = latest && latest->CanShowAd();
    return s;
}

void SimAdmobNetwork::PumpMainThread() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        // Swapping empties the queue under the lock and lets the events run without it. An event
        // queued by a handler waits for the next pump.
        due.swap(core_->mainQueue);
    }
    for (auto& event : due) {
        // A standard exception from one handler is logged, and the events behind it still run.
        try {
            event();
        } catch (const std::exception& e) {
            Log::Error(std::string("AdMob event: ") + e.what());
        }
    }
}

void SimAdmobNetwork::Settle() { core_->scheduler->Settle(); }

}  // namespace cb
