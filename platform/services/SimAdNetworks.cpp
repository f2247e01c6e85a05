/*
 * Runs two ad networks on one clock, with separate random seeds derived from one: seed 0 gives
 * them 1 and 2.
 */
#include "platform/services/SimAdNetworks.h"

namespace cb {

SimAdNetworks::SimAdNetworks(const SimAdsConfig& c, uint32_t seed)
    : admob_(clock_, c.admob, seed * 2654435761u + 1, c.reachable),
      max_(clock_, c.max, seed * 2654435761u + 2, c.reachable),
      reachable_(c.reachable) {}

void SimAdNetworks::Advance(double seconds) {
    clock_.Advance(seconds);
    admob_.Settle();
    max_.Settle();
    admob_.PumpMainThread();
}

}  // namespace cb
