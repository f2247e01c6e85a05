#pragma once
// The two simulated ad networks of this machine, on one clock, installed into AdServices.
//
//   SimAdNetworks::Install(SimAdsConfig::Load(dataDir, adsFile), seed);   // start-up
//   world.tickHooks.push_back([](float, float unscaled) { SimAdNetworks::Advance(unscaled); });
//   ...run...
//   SimAdNetworks::Uninstall();                                            // before exit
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
    static void Install(const SimAdsConfig& config, uint32_t seed);
    static void Uninstall();
    // Main thread, once per frame.
    static void Advance(double seconds);

    static SimAdmobNetwork* Admob();
    static SimMaxNetwork* Max();
};

}  // namespace cb
