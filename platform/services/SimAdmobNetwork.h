#pragma once
// The first ad network on this machine, behind the AdMob SDK's interface. It initialises after a
// delay on a thread of its own, answers each load after a delay with a video, an error ("No
// fill.", "Network error.") or, now and then, neither, by its fill and no-answer rates; a loaded
// video expires; a show fails by its failure rate; a shown video reports what it earned, in
// micros of the configured currency. The video itself is shown through the installed presenter
// (without one it plays unseen for its length).
//
// Events are raised on the network's thread, or, once SetRaiseAdEventsOnMainThread(true) was
// asked, queued for PumpMainThread, which the app calls once per frame on the main thread.
// Chances are drawn from a generator seeded with the run's seed, in the order the network meets
// them, so with a settled clock a run repeats exactly.
#include <cstdint>
#include <memory>

#include "engine/services/IAdmobSdk.h"
#include "platform/services/AdClock.h"
#include "platform/services/SimAdsConfig.h"

namespace cb {

class SimAdmobNetwork : public IAdmobSdk {
public:
    SimAdmobNetwork(AdClock& clock, SimAdmobConfig config, uint32_t seed, bool reachable = true);
    ~SimAdmobNetwork() override;

    void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
    void Initialize(std::function<void()> onInitialized) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) override;
    AdNetworkStatus Status() const override;

    // Main thread, once per frame.
    void PumpMainThread();
    // Waits until the network has done everything due by the clock's present time.
    void Settle();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace cb
