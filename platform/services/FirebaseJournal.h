#pragma once
// Firebase Analytics on this machine: each event becomes a "firebase" line of the journal,
// with null params (or the parameters an event was logged with).
#include "engine/services/IFirebaseAnalyticsSdk.h"
#include "platform/services/EventJournal.h"

namespace cb {

class FirebaseJournal : public IFirebaseAnalyticsSdk {
public:
    explicit FirebaseJournal(EventJournal& journal) : journal_(journal) {}
    void LogEvent(const std::string& name) override;
    // params {"parameterName":"parameterValue"}.
    void LogEventWithParameter(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) override;
    // params: the parameters as one object, in the order given; numbers stay numbers.
    void LogEventWithParameters(const std::string& name, const std::vector<FirebaseParameter>& parameters) override;

private:
    EventJournal& journal_;
};

}  // namespace cb
