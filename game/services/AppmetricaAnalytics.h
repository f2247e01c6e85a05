#pragma once
// The AppMetrica sink: custom events whose parameters are a small nested JSON object built from
// a list of strings ([key, value] gives {"key":"value"}). Main thread only: the text builder
// is shared and not locked.
#include <string>
#include <vector>

namespace cb {

class AppmetricaAnalytics {
public:
    AppmetricaAnalytics() = delete;

    // The enumerator's name is the event name AppMetrica receives.
    enum AnalyticsType { Extras = 0, GameData = 1 };
    static const char* ToString(AnalyticsType type);

    // Nothing happens for no data; SDK errors are logged, never thrown.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>* data);

    // All but the last element become nested keys, the last one the innermost value:
    // [a, b, c] gives {"a":{"b":"c"}}, [x] the bare string "x". Each element is escaped as a
    // JSON string, so a quote or backslash in a key cannot break the text; the names the game
    // sends come out unchanged. Empty data gives an empty text.
    static std::string GetJsonFromParams(const std::vector<std::string>& data);

    static bool IsNullOrEmpty(const std::vector<std::string>* value);
    static bool IsNullOrEmpty(const std::vector<std::string>& value) { return value.empty(); }

private:
    static inline std::string stringBuilder;
};

}  // namespace cb
