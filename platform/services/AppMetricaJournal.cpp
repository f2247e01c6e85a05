#include "platform/services/AppMetricaJournal.h"

namespace cb {

void AppMetricaJournal::ReportEvent(const std::string& name, const std::string& jsonText) {
    nlohmann::ordered_json params = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (params.is_discarded()) params = jsonText;
    journal_.Append("appmetrica", name, params);
}

}  // namespace cb
