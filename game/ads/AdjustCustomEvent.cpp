/*
 * Builds Adjust revenue records from what the two ad networks report and hands them to the SDK if
 * there is one. Building is kept apart from sending, and neither uses the component's instance.
 */
#include "game/ads/AdjustCustomEvent.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "game/services/AppmetricaAnalytics.h"

namespace cb {

AdjustAdRevenue AdjustCustomEvent::AdmobRecord(const AdValue& adValue) {
    AdjustAdRevenue r;
    r.source = "admob_sdk";
    r.setRevenue(AppmetricaAnalytics::AdmobRevenue(adValue), "USD");
    return r;
}

AdjustAdRevenue AdjustCustomEvent::MaxRecord(const MaxAdInfo& d) {
    AdjustAdRevenue r;
    r.source = "applovin_max_sdk";
    r.setRevenue(d.Revenue, "USD");
    r.adRevenueNetwork = d.NetworkName;
    // For example, format "REWARDED", unit "u1" and network "NetA" give "REWARDED_u1_NetA".
    r.adRevenueUnit = d.AdFormat + "_" + d.AdUnitIdentifier + "_" + d.NetworkName;
    // Built by the JSON library, so a quote in a network's name cannot break the text.
    nlohmann::ordered_json details = {{"adapter", d.NetworkName},
                                      {"ad_format", d.AdFormat},
                                      {"placement", d.Placement},
                                      {"ad_unit_id", d.AdUnitIdentifier}};
    // The replace handler swaps invalid UTF-8 for a replacement character; the library's default
    // would throw in the middle of an ad callback. The indent of -1 keeps the text on one line.
    r.addCallbackParameter("adapter_details", details.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return r;
}

void AdjustCustomEvent::SendAdmobRevEvent(const AdValue& adValue) {
    if (IAdjustSdk* sdk = AdServices::GetAdjust()) sdk->TrackAdRevenue(AdmobRecord(adValue));
}

void AdjustCustomEvent::SendMaxRevEvent(const MaxAdInfo& impressionData) {
    // Built and logged before the SDK is looked up, so the log shows the revenue even where
    // nothing is tracked.
    AdjustAdRevenue r = MaxRecord(impressionData);
    std::ostringstream revenue;
    revenue << impressionData.Revenue;
    Log::Info("Max Rev Event - Adapter: " + impressionData.NetworkName + ", Revenue: " + revenue.str());
    if (IAdjustSdk* sdk = AdServices::GetAdjust()) sdk->TrackAdRevenue(r);
}

}  // namespace cb
