#pragma once
// What the game hands to GameAnalytics. Calls arrive on the main thread only.
#include <optional>
#include <string>

namespace cb {

// The status of a level as GameAnalytics counts it.
enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAErrorSeverity { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

// "Start", "Complete", ...: the names the game writes in its log lines.
inline const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Undefined: return "Undefined";
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    return "Undefined";
}

inline const char* ToString(GAErrorSeverity severity) {
    switch (severity) {
        case GAErrorSeverity::Undefined: return "Undefined";
        case GAErrorSeverity::Debug: return "Debug";
        case GAErrorSeverity::Info: return "Info";
        case GAErrorSeverity::Warning: return "Warning";
        case GAErrorSeverity::Error: return "Error";
        case GAErrorSeverity::Critical: return "Critical";
    }
    return "Undefined";
}

class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    // Asked each time the handler is enabled; a second call must be harmless.
    virtual void Initialize() = 0;
    // One to three level strings; no score when `score` is empty.
    virtual void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                     const std::optional<std::string>& progression02,
                                     const std::optional<std::string>& progression03, std::optional<int> score) = 0;
    virtual void AddDesignEvent(const std::string& eventId, std::optional<float> value) = 0;
    virtual void AddErrorEvent(GAErrorSeverity severity, const std::string& message) = 0;
    // Ad impression tracking: GameAnalytics listens to the second ad SDK's impressions once it
    // starts, and to each video the first ad SDK loads. What it sends then is its own business.
    virtual void SubscribeMaxImpressions() {}
    virtual void SubscribeAdMobImpressions(const std::string& adUnitId) {}
};

}  // namespace cb
