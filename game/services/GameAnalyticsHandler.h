#pragma once
// The GameAnalytics sink: level start and completion as progression events, plus design and
// error events (no caller yet). Main thread only.
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/services/IGameAnalyticsSdk.h"

namespace cb {

class GameAnalyticsHandler : public Component {
public:
    // The first handler created; later duplicates leave it alone. Survives scene loads.
    static inline GameAnalyticsHandler* instance = nullptr;

    // Parameter names GameAnalytics keeps for itself (exact, case-sensitive).
    std::unordered_set<std::string> reservedKeywords;

    GameAnalyticsHandler();
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void InitializeGameAnalytics();
    // Spaces in the level strings become underscores. A negative score means "no score": the
    // event goes without one and the log says so.
    void LogProgressionEvent(GAProgressionStatus status, std::string progression01,
                             std::optional<std::string> progression02, std::optional<std::string> progression03,
                             int score);
    // Sent only when the id (spaces as underscores) passes IsValidEventName; a negative value
    // means no value.
    void LogDesignEvent(std::string eventId, float value);
    void LogErrorEvent(GAErrorSeverity severity, const std::string& message);
    bool IsValidEventName(std::string eventName);
};

}  // namespace cb
