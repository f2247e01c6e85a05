#pragma once
// The AppMetrica sink: custom events whose parameters are a small nested JSON object built from
// a list of strings ([key, value] gives {"key":"value"}). Main thread only: the text builder
// is shared and not locked.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/IAdmobSdk.h"
#include "engine/services/IAppMetricaSdk.h"
#include "engine/services/IMaxSdk.h"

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

    // Ad revenue (any thread: these use no shared builder). Every report is in "USD".
    enum class AdFormat : int32_t { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5 };
    static AppMetricaAdType GetAdType(AdFormat format);
    // Banner, Interstitial, Rewarded and AppOpen reports may carry a placement name.
    static bool isValidPlacementName(AdFormat format);
    // Micros to a 32-bit float divided by 1,000,000 in 32 bits, network "Admob_Native". Errors
    // are logged, never thrown. Nothing for no value.
    static void ReportRevenue_Admob(const AdValue* admobAd, AdFormat format, const std::string& adUnit,
                                    const std::string* PlacementName);
    static void ReportRevenue_Applovin(const MaxAdInfo* maxAd, AdFormat format, const std::string& PlacementName);
    // The revenue of a paid value as AdMob reports go out: float(micros) / 1e6f, widened.
    static double AdmobRevenue(const AdValue& value);
    // A record as the log shows it, without the ad unit (a setting, never logged).
    static std::string RecordText(const AppMetricaAdRevenue& record);

private:
    static inline std::string stringBuilder;
};

}  // namespace cb
