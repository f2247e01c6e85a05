/*
 * Shows a text report on the state of both ad networks in a panel. Open works through the static
 * Instance set in Awake, and while the panel is active Update rebuilds the whole text each frame.
 * The report reads the SDKs' status together with the counters and switches of the ad stacks, and
 * changes none of them.
 */
#include "game/ads/AdsDiagnostics.h"

#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IntitializeAdmob.h"
#include "game/ads/Max_Ad_Manager.h"

namespace cb {
namespace {

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// Loaded wins over loading when both flags are set.
std::string Video(const AdNetworkStatus& s) { return s.loaded ? "loaded" : s.loading ? "loading" : "none"; }

std::string Error(const std::string& e) { return e.empty() ? "none" : e; }

}  // namespace

void AdsDiagnostics::Awake() {
    Instance = this;
    if (panel) panel->SetActive(false);
}

void AdsDiagnostics::OnDestroy() {
    // Only the current holder clears the pointer, so an older component destroyed late does not
    // unhook its successor.
    if (Instance == this) Instance = nullptr;
}

void AdsDiagnostics::Open() {
    AdsDiagnostics* d = Instance;
    if (!d || !d->panel) {
        Log::Warning("Ad diagnostics: there is no ad facade");
        return;
    }
    Log::Info("Ad diagnostics opened");
    d->panel->SetActive(true);
    d->panel->SetAsLastSibling();
    // Fills the text within this call, so the panel need not wait for the next update to show
    // current values.
    d->Update();
}

void AdsDiagnostics::Close() {
    if (panel) panel->SetActive(false);
}

void AdsDiagnostics::Update() {
    if (panel && panel->activeSelf() && body) body->text = Report();
}

std::string AdsDiagnostics::Report() {
    AdsManager* ads = AdsManager::instance;
    std::string out = "ADMOB\n";
    if (IAdmobSdk* sdk = AdServices::GetAdmob()) {
        AdNetworkStatus s = sdk->Status();
        // Without a facade or a stack the counts read 0, while the SDK's own status is still
        // shown.
        IntitializeAdmob* stack = ads ? ads->Admob.get() : nullptr;
        out += "initialised: " + YesNo(s.initialized) + "   video: " + Video(s) + "\n";
        out += "failed shows: " + std::to_string(stack ? stack->rewardedVideoFailedCount : 0) + " of " +
               std::to_string(IntitializeAdmob::kShowFailureBudget) + "\n";
        // The same two conditions that RequestRewardedVideo tests before a load; a missing facade
        // counts as not stopped.
        out += "loads allowed: " + YesNo(AdsManager::canShowAdmobRewarded && !(ads && ads->stopAds)) + "\n";
        out += "last error: " + Error(s.lastError) + "\n";
    } else {
        out += "no network\n";
    }
    out += "\nAPPLOVIN MAX\n";
    if (IMaxSdk* sdk = AdServices::GetMax()) {
        AdNetworkStatus s = sdk->Status();
        Max_Ad_Manager* stack = ads ? ads->maxAdManager.get() : nullptr;
        out += "used on this device: " + YesNo(ads && ads->ismemoryLimit) + "\n";
        out += "initialised: " + YesNo(s.initialized) + "   video: " + Video(s) + "\n";
        out += "load retries: " + std::to_string(stack ? stack->retryRewardedAttempt : 0) + "\n";
        out += "last error: " + Error(s.lastError) + "\n";
    } else {
        out += "no network\n";
    }
    return out;
}

}  // namespace cb
