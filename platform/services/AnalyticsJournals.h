#pragma once
// The analytics SDKs of this machine: the journal sinks over one shared events.jsonl in the data
// folder, installed for the game to find: Firebase, GameAnalytics and AppMetrica into
// AnalyticsServices, the Adjust attribution sink into AdServices.
//
//   AnalyticsJournals::Install(dataDir);   // at start-up, main thread, data folder created
//   ...run...
//   AnalyticsJournals::Uninstall();        // before exit
#include <string>

#include "platform/services/EventJournal.h"

namespace cb {

class AnalyticsJournals {
public:
    // Opens <dataDir>/events.jsonl for appending (a second Install replaces the first).
    static void Install(const std::string& dataDir);
    // Takes the journals out of AnalyticsServices and closes the file.
    static void Uninstall();
    // The shared writer, for further sinks of the same file; nullptr when not installed.
    static EventJournal* Journal();
};

}  // namespace cb
