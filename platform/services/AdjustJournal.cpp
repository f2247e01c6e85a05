/*
 * Turns an ad revenue record into ordered JSON and appends it to the shared journal.
 */
#include "platform/services/AdjustJournal.h"

namespace cb {

void AdjustJournal::TrackAdRevenue(const AdjustAdRevenue& r) {
    auto text = [](const std::string& s) { return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s); };
    // Made an object explicitly: a default value is null, so a record without parameters would
    // otherwise not give {}.
    nlohmann::ordered_json callbacks = nlohmann::ordered_json::object();
    // A repeated key keeps its first place and takes the last value.
    for (const auto& [key, value] : r.callbackParameters) callbacks[key] = value;
    nlohmann::ordered_json params = {{"source", r.source},
                                     {"revenue", r.revenue},
                                     {"currency", r.currency},
                                     {"adRevenueNetwork", text(r.adRevenueNetwork)},
                                     {"adRevenueUnit", text(r.adRevenueUnit)},
                                     {"adRevenuePlacement", text(r.adRevenuePlacement)},
                                     {"callbackParameters", callbacks}};
    journal_.Append("adjust", "AdRevenue", params);
}

}  // namespace cb
