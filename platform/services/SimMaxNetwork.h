#pragma once
// The second ad network on this machine, behind the AppLovin MAX SDK's interface. It initialises
// after a delay on a thread of its own and raises every callback there. A load for an ad unit
// answers after a delay, loaded or failed by the fill rate ("No Fill", "No network"); a second
// load while one is on its way or ready is ignored, as MAX does. A ready video that expires is
// reloaded by the network itself. A show fails by the failure rate; a shown video reports its
// revenue in US dollars with the configured network name, placements, creative and precision.
// The video is shown through the installed presenter (without one it plays unseen).
// Chances come from a generator seeded with the run's seed; see SimAdmobNetwork.
#include <cstdint>
#include <memory>

#include "engine/services/IMaxSdk.h"
#include "platform/services/AdClock.h"
#include "platform/services/SimAdsConfig.h"

namespace cb {

class SimMaxNetwork : public IMaxSdk {
public:
    SimMaxNetwork(AdClock& clock, SimMaxConfig config, uint32_t seed, bool reachable = true);
    ~SimMaxNetwork() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk(std::function<void()> onInitialized) override;
    void SetRewardedCallbacks(MaxRewardedCallbacks callbacks) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    AdNetworkStatus Status() const override;

    void Settle();
    // The network's thread, for tests that check where callbacks arrive.
    bool OnNetworkThread() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace cb
