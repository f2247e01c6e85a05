/*
 * Builds the journal before the sinks that take it; the members' declaration order ensures this.
 */
#include "platform/services/AnalyticsJournals.h"

#include <filesystem>

namespace cb {

AnalyticsJournals::AnalyticsJournals(const std::string& dataDir)
    : journal((std::filesystem::path(dataDir) / "events.jsonl").string()),
      firebase(journal),
      gameAnalytics(journal),
      appMetrica(journal),
      adjust(journal) {}

}  // namespace cb
