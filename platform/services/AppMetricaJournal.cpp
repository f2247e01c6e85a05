/*
 * Turns custom events and ad revenue records into JSON params and appends both kinds to the same
 * journal under one sink name.
 */
#include "platform/services/AppMetricaJournal.h"

namespace cb {

void AppMetricaJournal::ReportEvent(const std::string& name, const std::string& jsonText) {
    // The false turns off exceptions, so bad text comes back as a discarded value instead of
    // throwing. Empty text is not JSON either and ends up as an empty string.
    nlohmann::ordered_json params = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (params.is_discarded()) params = jsonText;
    journal_.Append("appmetrica", name, params);
}

void AppMetricaJournal::ReportAdRevenue(const AppMetricaAdRevenue& r) {
    // A default-constructed JSON value is null, which is how an empty text is written.
    auto text = [](const std::string& s) { return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s); };
    nlohmann::ordered_json params = {{"adRevenue", r.AdRevenue},
                                     {"currency", r.Currency},
                                     {"adType", ToString(r.AdType)},
                                     {"adNetwork", text(r.AdNetwork)},
                                     {"adUnitId", text(r.AdUnitId)},
                                     {"adUnitName", text(r.AdUnitName)},
                                     {"adPlacementId", text(r.AdPlacementId)},
                                     {"adPlacementName", text(r.AdPlacementName)},
                                     {"precision", text(r.Precision)},
                                     {"payload", text(r.Payload)}};
    journal_.Append("appmetrica", "AdRevenue", params);
}

}  // namespace cb
