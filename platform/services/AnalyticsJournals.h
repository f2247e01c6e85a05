#pragma once
// The analytics SDKs of this machine: the journal sinks over one shared events.jsonl in the data
// folder (Firebase, GameAnalytics, AppMetrica, and the Adjust attribution sink). The app puts
// them in their slots of Services for the run (app/MachineServices.cpp) and takes them out
// before they go.
//
//   AnalyticsJournals journals(dataDir);      // main thread, data folder created
//   Services::firebase = &journals.firebase; ...
#include <string>

#include "platform/services/AdjustJournal.h"
#include "platform/services/AppMetricaJournal.h"
#include "platform/services/EventJournal.h"
#include "platform/services/FirebaseJournal.h"
#include "platform/services/GameAnalyticsJournal.h"

namespace cb {

class AnalyticsJournals {
public:
    // Opens <dataDir>/events.jsonl for appending.
    explicit AnalyticsJournals(const std::string& dataDir);
    AnalyticsJournals(const AnalyticsJournals&) = delete;
    AnalyticsJournals& operator=(const AnalyticsJournals&) = delete;

    // The shared writer; further sinks of the same file write through it.
    EventJournal journal;
    FirebaseJournal firebase;
    GameAnalyticsJournal gameAnalytics;
    AppMetricaJournal appMetrica;
    AdjustJournal adjust;
};

}  // namespace cb
