#include "platform/services/SimAdNetworks.h"

#include <memory>

#include "engine/services/AdServices.h"

namespace cb {
namespace {

struct Installed {
    Installed(const SimAdsConfig& c, uint32_t seed)
        : admob(clock, c.admob, seed * 2654435761u + 1, c.reachable),
          max(clock, c.max, seed * 2654435761u + 2, c.reachable),
          reachable(c.reachable) {}
    AdClock clock;
    SimAdmobNetwork admob;
    SimMaxNetwork max;
    bool reachable;
};
std::unique_ptr<Installed> g_installed;

}  // namespace

void SimAdNetworks::Install(const SimAdsConfig& config, uint32_t seed) {
    Uninstall();
    g_installed = std::make_unique<Installed>(config, seed);
    AdServices::SetAdmob(&g_installed->admob);
    AdServices::SetMax(&g_installed->max);
    bool reachable = config.reachable;
    AdServices::SetReachability([reachable] { return reachable; });
}

void SimAdNetworks::Uninstall() {
    if (!g_installed) return;
    if (AdServices::GetAdmob() == &g_installed->admob) AdServices::SetAdmob(nullptr);
    if (AdServices::GetMax() == &g_installed->max) AdServices::SetMax(nullptr);
    AdServices::SetReachability(nullptr);
    g_installed.reset();
}

void SimAdNetworks::Advance(double seconds) {
    if (!g_installed) return;
    g_installed->clock.Advance(seconds);
    g_installed->admob.Settle();
    g_installed->max.Settle();
    g_installed->admob.PumpMainThread();
}

SimAdmobNetwork* SimAdNetworks::Admob() { return g_installed ? &g_installed->admob : nullptr; }
SimMaxNetwork* SimAdNetworks::Max() { return g_installed ? &g_installed->max : nullptr; }

}  // namespace cb
