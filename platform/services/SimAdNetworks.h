#pragma once
// The two simulated ad networks of this machine, on one clock. The app puts them in the ad slots
// of Services for the run (app/MachineServices.cpp) and moves their clock once a frame:
//
//   SimAdNetworks ads(SimAdsConfig::Load(dataDir, adsFile), seed);
//   ...each frame: ads.Advance(world.time.unscaledDeltaTime);
//
// Advance moves the clock by one frame's unscaled time, waits until both networks have done what
// fell due, then raises the first network's main-thread events: the same frames see the same ad
// events in every run with the same seed.
#include <cstdint>

#include "platform/services/AdClock.h"
#include "platform/services/SimAdmobNetwork.h"
#include "platform/services/SimAdsConfig.h"
#include "platform/services/SimMaxNetwork.h"

namespace cb {

class SimAdNetworks {
public:
    SimAdNetworks(const SimAdsConfig& config, uint32_t seed);
    SimAdNetworks(const SimAdNetworks&) = delete;
    SimAdNetworks& operator=(const SimAdNetworks&) = delete;

    // Main thread, once per frame.
    void Advance(double seconds);

    SimAdmobNetwork& admob() { return admob_; }
    SimMaxNetwork& max() { return max_; }
    // Whether the configured device has a network connection.
    bool reachable() const { return reachable_; }

private:
    AdClock clock_;
    SimAdmobNetwork admob_;
    SimMaxNetwork max_;
    bool reachable_;
};

}  // namespace cb
