#pragma once
// What the game hands to AppMetrica. Custom events arrive on the main thread only; ad revenue
// records may arrive on an ad network's thread.
#include <string>

namespace cb {

// AppMetrica's own ad types.
enum class AppMetricaAdType { Native = 0, Banner = 1, Rewarded = 2, Interstitial = 3, Mrec = 4, Other = 5 };

inline const char* ToString(AppMetricaAdType type) {
    switch (type) {
        case AppMetricaAdType::Native: return "NATIVE";
        case AppMetricaAdType::Banner: return "BANNER";
        case AppMetricaAdType::Rewarded: return "REWARDED";
        case AppMetricaAdType::Interstitial: return "INTERSTITIAL";
        case AppMetricaAdType::Mrec: return "MREC";
        case AppMetricaAdType::Other: return "OTHER";
    }
    return "OTHER";
}

// One ad-revenue record. The game fills the amount, currency, type, network, ad unit and
// placement; the unit name, placement id, precision and payload stay empty.
struct AppMetricaAdRevenue {
    double AdRevenue = 0;
    std::string Currency;
    AppMetricaAdType AdType = AppMetricaAdType::Other;
    std::string AdNetwork;
    std::string AdUnitId;
    std::string AdUnitName;
    std::string AdPlacementId;
    std::string AdPlacementName;
    std::string Precision;
    std::string Payload;
};

class IAppMetricaSdk {
public:
    virtual ~IAppMetricaSdk() = default;
    // A custom event; `jsonText` is the parameter object exactly as the game built it.
    virtual void ReportEvent(const std::string& name, const std::string& jsonText) = 0;
    virtual void ReportAdRevenue(const AppMetricaAdRevenue& record) {}
};

}  // namespace cb
