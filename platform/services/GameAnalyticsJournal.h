#pragma once
// GameAnalytics on this machine: "gameanalytics" lines of the journal.
//   progression: name = the level strings joined by ':' as GameAnalytics joins them (just the
//                first one when the others are absent); params = {"status":"start"|"complete"|
//                "fail"|"undefined","score":N}, where "score" is null when the event has none.
//   design:      name = the event id; params = {"value":V}, "value" null when there is none.
//   error:       name = the severity in lower case ("warning", ...); params = {"message":M}.
//   impressions: "SubscribeMaxImpressions" with null params when the second ad SDK starts;
//                "SubscribeAdMobImpressions" with {"adUnitId":U} for each video the first loads.
// Initialize writes no line; the first call logs that the SDK is ready.
#include "engine/services/IGameAnalyticsSdk.h"
#include "platform/services/EventJournal.h"

namespace cb {

class GameAnalyticsJournal : public IGameAnalyticsSdk {
public:
    explicit GameAnalyticsJournal(EventJournal& journal) : journal_(journal) {}
    void Initialize() override;
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             const std::optional<std::string>& progression02,
                             const std::optional<std::string>& progression03, std::optional<int> score) override;
    void AddDesignEvent(const std::string& eventId, std::optional<float> value) override;
    void AddErrorEvent(GAErrorSeverity severity, const std::string& message) override;
    void SubscribeMaxImpressions() override;
    void SubscribeAdMobImpressions(const std::string& adUnitId) override;

private:
    EventJournal& journal_;
    bool initialized_ = false;
};

}  // namespace cb
