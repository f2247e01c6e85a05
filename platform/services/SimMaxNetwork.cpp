/*
 * Simulates a rewarded-ad network as a chain of delayed tasks on one scheduler. The public methods
 * change the per-unit state under the mutex and queue the follow-up: a load leads to Answer, a
 * filled answer queues Expire, and an expiry queues the next Answer. A show uses up the ready
 * video and passes through the presenter, or through a timer when there is none. Events are raised
 * from scheduled tasks with the mutex released, so a handler can call back into the network.
 */
#include "platform/services/SimMaxNetwork.h"

#include <map>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "platform/services/AdScheduler.h"

namespace cb {

// Shared ownership lets the closures given to the presenter hold Core weakly. Scheduled tasks hold
// a bare pointer instead, which relies on the scheduler going away before the state they use.
struct SimMaxNetwork::Core : std::enable_shared_from_this<SimMaxNetwork::Core> {
    // Loading and ready are never both true: a load starts only when neither is set, and its
    // answer clears loading as it sets ready.
    struct Unit {
        bool loading = false;
        bool ready = false;
        unsigned generation = 0;  // which load the ready video came from
    };

    Core(AdClock& clock, SimMaxConfig c, uint32_t seed, bool reachable)
        : config(std::move(c)), reachable(reachable), rng(seed) {
        scheduler = std::make_unique<AdScheduler>(clock);
    }
    // The scheduler goes first, while the members its tasks use still exist.
    ~Core() { scheduler.reset(); }

    // Keeps the top 24 of 32 random bits and divides by 2^24, so the result is at least 0 and
    // below 1. Tested with "less than", a rate of 1 always passes and a rate of 0 never does. It
    // takes the mutex itself, so it must not be called with the mutex held.
    double Chance() {
        std::lock_guard<std::mutex> lock(mutex);
        return double(rng() >> 8) / double(1u << 24);
    }
    // Hands out a copy, so that the caller can invoke a handler after the lock is gone.
    MaxRewardedCallbacks Callbacks() const {
        std::lock_guard<std::mutex> lock(mutex);
        return callbacks;
    }
    // Reads only the const config, so it needs no lock.
    MaxAdInfo Info(const std::string& adUnitId) const {
        MaxAdInfo info;
        info.AdUnitIdentifier = adUnitId;
        info.AdFormat = "REWARDED";
        info.NetworkName = config.network;
        info.NetworkPlacement = config.networkPlacement;
        info.Placement = config.placement;
        info.CreativeIdentifier = config.creativeId;
        info.Revenue = config.revenue;
        info.RevenuePrecision = config.precision;
        return info;
    }
    // Scheduler thread: the answer to one load.
    void Answer(const std::string& adUnitId) {
        // Any ad unit is served here: the settings ship without real ones.
        bool filled = reachable && Chance() < config.fillRate;
        MaxErrorInfo error = reachable ? MaxErrorInfo{204, "No Fill"} : MaxErrorInfo{-1009, "No network"};
        unsigned generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit& u = units[adUnitId];
            u.loading = false;
            u.ready = filled;
            // Counts failed answers too. If video 1 is shown and video 2 loaded before the first
            // one's expiry comes due, that timer carries 1, finds 2 and leaves the new video
            // alone.
            generation = ++u.generation;
            lastError = filled ? "" : error.Message;
        }
        MaxRewardedCallbacks cbs = Callbacks();
        if (filled) {
            scheduler->After(config.expiry, [this, adUnitId, generation] { Expire(adUnitId, generation); });
            if (cbs.OnAdLoadedEvent) cbs.OnAdLoadedEvent(adUnitId, Info(adUnitId));
        } else if (cbs.OnAdLoadFailedEvent) {
            cbs.OnAdLoadFailedEvent(adUnitId, error);
        }
    }
    // Does nothing when the video was already shown or a later load has replaced it.
    void Expire(const std::string& adUnitId, unsigned generation) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit& u = units[adUnitId];
            if (!u.ready || u.generation != generation) return;
            u.ready = false;
            // Marks the reload as under way, so a LoadRewardedAd in the meantime is ignored and
            // doesn't queue a second answer.
            u.loading = true;
        }
        // MAX fetches a fresh video for an expired one by itself.
        scheduler->After(config.loadDelay, [this, adUnitId] { Answer(adUnitId); });
    }
    // Status reports the error at once, while the event follows 0.2 seconds later on the scheduler
    // and goes to whichever handler is installed by then.
    void DisplayFailed(const std::string& adUnitId, MaxErrorInfo error) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            lastError = error.Message;
        }
        scheduler->After(0.2, [this, adUnitId, error] {
            if (auto f = Callbacks().OnAdDisplayFailedEvent) f(adUnitId, error, Info(adUnitId));
        });
    }

    const SimMaxConfig config;
    const bool reachable;
    // Guards rng, initialized, lastError, units and callbacks. It isn't recursive.
    mutable std::mutex mutex;
    std::mt19937 rng;
    bool initialized = false;
    std::string lastError;
    std::map<std::string, Unit> units;
    MaxRewardedCallbacks callbacks;
    std::unique_ptr<AdScheduler> scheduler;  // last: its thread uses the rest
};

SimMaxNetwork::SimMaxNetwork(AdClock& clock, SimMaxConfig config, uint32_t seed, bool reachable)
    : core_(std::make_shared<Core>(clock, std::move(config), seed, reachable)) {}

SimMaxNetwork::~SimMaxNetwork() = default;

// Any key opens the network here; the settings ship without a real one.
void SimMaxNetwork::SetSdkKey(const std::string&) {}

// The flag is set before the callback runs, so a Status call made inside it already sees the
// network as initialized.
void SimMaxNetwork::InitializeSdk(std::function<void()> onInitialized) {
    Core* c = core_.get();
    c->scheduler->After(c->config.initDelay, [c, onInitialized] {
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            c->initialized = true;
        }
        if (onInitialized) onInitialized();
    });
}

void SimMaxNetwork::SetRewardedCallbacks(MaxRewardedCallbacks callbacks) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->callbacks = std::move(callbacks);
}

void SimMaxNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Core* c = core_.get();
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        Core::Unit& u = c->units[adUnitId];
        // Keeps each unit to one pending answer at a time.
        if (u.loading || u.ready) return;
        u.loading = true;
    }
    c->scheduler->After(c->config.loadDelay, [c, adUnitId] { c->Answer(adUnitId); });
}

// Uses find, since indexing the map would create an entry for a unit that was merely asked about.
bool SimMaxNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    auto it = core_->units.find(adUnitId);
    return it != core_->units.end() && it->second.ready;
}

void SimMaxNetwork::ShowRewardedAd(const std::string& adUnitId) {
    Core* c = core_.get();
    bool wasReady = false;
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        Core::Unit& u = c->units[adUnitId];
        wasReady = u.ready;
        // The video is spent here, before the outcome is known: after a failed display the unit
        // has to be loaded again.
        u.ready = false;
    }
    if (!wasReady) return c->DisplayFailed(adUnitId, {-24, "Ad not ready"});
    // Drawn only for a video that was ready, so a show without one doesn't advance the generator
    // and shift later chances.
    if (c->Chance() < c->config.showFailureRate) return c->DisplayFailed(adUnitId, {-4205, "Ad display failed"});

    // The presenter may keep these closures after the network is gone; they then do nothing.
    std::weak_ptr<Core> weak = core_;
    auto rewarded = [weak, adUnitId] {
        auto core = weak.lock();
        if (!core) return;
        // The zero delay moves the event to the scheduler's thread, whatever thread the presenter
        // calls from.
        core->scheduler->After(0, [c = core.get(), adUnitId] {
            if (auto f = c->Callbacks().OnAdReceivedRewardEvent) f(adUnitId, MaxReward{"Reward", 1}, c->Info(adUnitId));
        });
    };
    auto hidden = [weak, adUnitId] {
        auto core = weak.lock();
        if (!core) return;
        core->scheduler->After(0, [c = core.get(), adUnitId] {
            if (auto f = c->Callbacks().OnAdHiddenEvent) f(adUnitId, c->Info(adUnitId));
        });
    };
    IAdPresenter* presenter = AdServices::GetPresenter();
    // Once Present accepts, the reward and hidden events depend on the presenter calling the
    // closures. A refusal ends in a display failure, with no displayed or revenue event.
    if (presenter && !presenter->Present({c->config.network, float(c->config.videoLength)}, rewarded, hidden))
        return c->DisplayFailed(adUnitId, {-23, "Another ad is already showing"});
    c->scheduler->After(0, [c, adUnitId] {
        MaxRewardedCallbacks cbs = c->Callbacks();
        MaxAdInfo info = c->Info(adUnitId);
        if (cbs.OnAdDisplayedEvent) cbs.OnAdDisplayedEvent(adUnitId, info);
        if (cbs.OnAdRevenuePaidEvent) cbs.OnAdRevenuePaidEvent(adUnitId, info);
    });
    if (!presenter) {
        // With no presenter the video can't be cut short, so the reward is always given.
        c->scheduler->After(c->config.videoLength, [rewarded, hidden] {
            rewarded();
            hidden();
        });
    }
}

// Merges all units: with one ready and another loading, both loaded and loading are true.
AdNetworkStatus SimMaxNetwork::Status() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    AdNetworkStatus s;
    s.initialized = core_->initialized;
    for (auto& [unit, u] : core_->units) {
        s.loaded = s.loaded || u.ready;
        s.loading = s.loading || u.loading;
    }
    s.lastError = core_->lastError;
    return s;
}

void SimMaxNetwork::Settle() { core_->scheduler->Settle(); }

bool SimMaxNetwork::OnNetworkThread() const { return core_->scheduler->OnThisThread(); }

}  // namespace cb
