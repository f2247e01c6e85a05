/*
 * Flattens each kind of event into a name and a params object and appends them to the journal as a
 * "gameanalytics" line. The event methods do not check that Initialize has run.
 */
#include "platform/services/GameAnalyticsJournal.h"

#include <cctype>

#include "engine/core/Log.h"

namespace cb {
namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void GameAnalyticsJournal::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("GameAnalytics journal ready: " + journal_.path());
}

void GameAnalyticsJournal::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                               const std::optional<std::string>& progression02,
                                               const std::optional<std::string>& progression03,
                                               std::optional<int> score) {
    std::string name = progression01;
    // The third level counts only when the second is present: "W1", none, "Boss" gives "W1", while
    // "W1", "L2", "Boss" gives "W1:L2:Boss".
    if (progression02) {
        name += ":" + *progression02;
        if (progression03) name += ":" + *progression03;
    }
    // The score starts as null so the member is there even without one; a score of 0 is written as
    // 0.
    nlohmann::ordered_json params = {{"status", Lower(ToString(status))}, {"score", nullptr}};
    if (score) params["score"] = *score;
    journal_.Append("gameanalytics", name, params);
}

void GameAnalyticsJournal::AddDesignEvent(const std::string& eventId, std::optional<float> value) {
    nlohmann::ordered_json params = {{"value", nullptr}};
    if (value) params["value"] = *value;
    journal_.Append("gameanalytics", eventId, params);
}

void GameAnalyticsJournal::AddErrorEvent(GAErrorSeverity severity, const std::string& message) {
    journal_.Append("gameanalytics", Lower(ToString(severity)), {{"message", message}});
}

void GameAnalyticsJournal::SubscribeMaxImpressions() {
    journal_.Append("gameanalytics", "SubscribeMaxImpressions", nullptr);
}

void GameAnalyticsJournal::SubscribeAdMobImpressions(const std::string& adUnitId) {
    journal_.Append("gameanalytics", "SubscribeAdMobImpressions", {{"adUnitId", adUnitId}});
}

}  // namespace cb
