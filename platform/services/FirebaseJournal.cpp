/*
 * Records each analytics call as one "firebase" line of the journal it was given, building the
 * params object here and leaving locking and writing to Append.
 */
#include "platform/services/FirebaseJournal.h"

namespace cb {

void FirebaseJournal::LogEvent(const std::string& name) { journal_.Append("firebase", name, nullptr); }

void FirebaseJournal::LogEventWithParameter(const std::string& name, const std::string& parameterName,
                                            const std::string& parameterValue) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params[parameterName] = parameterValue;
    journal_.Append("firebase", name, params);
}

void FirebaseJournal::LogEventWithParameters(const std::string& name,
                                             const std::vector<FirebaseParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // visit passes on the type the variant holds, so a number is not turned into text. A repeated
    // name keeps its first place but takes the last value.
    for (const FirebaseParameter& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    journal_.Append("firebase", name, params);
}

}  // namespace cb
