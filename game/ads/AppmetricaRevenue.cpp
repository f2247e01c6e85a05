// The ad revenue half of the AppMetrica sink (the custom events are in game/services).
#include <cctype>
#include <exception>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsServices.h"
#include "game/services/AppmetricaAnalytics.h"

namespace cb {
namespace {

// The cast matters: passing a negative char, as bytes above 127 can be, to tolower is undefined.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Leaves the name empty when the placement is null or empty, or the format takes none. A banner
// placed at "Main_Menu" is recorded as "main_menu".
void SetPlacement(AppMetricaAdRevenue& record, AppmetricaAnalytics::AdFormat format, const std::string* placement) {
    if (placement && !placement->empty() && AppmetricaAnalytics::isValidPlacementName(format))
        record.AdPlacementName = Lower(*placement);
}

}  // namespace

AppMetricaAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return AppMetricaAdType::Banner;
        case AdFormat::MREC: return AppMetricaAdType::Mrec;
        case AdFormat::Interstitial: return AppMetricaAdType::Interstitial;
        case AdFormat::Rewarded: return AppMetricaAdType::Rewarded;
        case AdFormat::AppOpen: return AppMetricaAdType::Other;
        case AdFormat::NativeAd: return AppMetricaAdType::Native;
    }
    // Reached only by a value outside the listed formats. With no default label in the switch,
    // compilers can warn when a new format is added without a case.
    return AppMetricaAdType::Other;
}

// MREC and NativeAd fall to the default, so a placement given for them is dropped.
bool AppmetricaAnalytics::isValidPlacementName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
        case AdFormat::Interstitial:
        case AdFormat::Rewarded:
        case AdFormat::AppOpen: return true;
        default: return false;
    }
}

// The network reports millionths of a currency unit: 12500 becomes 0.0125. The division is done in
// float and then widened, so the result has float precision. The Adjust record uses this function
// too, which keeps the two reports equal.
double AppmetricaAnalytics::AdmobRevenue(const AdValue& value) { return double(float(value.Value) / 1000000.0f); }

// Text for the log only; an empty placement is printed as "null", and the ad unit is left out.
std::string AppmetricaAnalytics::RecordText(const AppMetricaAdRevenue& r) {
    std::ostringstream out;
    out << "AdRevenue{adRevenue=" << r.AdRevenue << ", currency=" << r.Currency << ", adType=" << cb::ToString(r.AdType)
        << ", adNetwork=" << r.AdNetwork
        << ", adPlacementName=" << (r.AdPlacementName.empty() ? "null" : r.AdPlacementName) << "}";
    return out.str();
}

void AppmetricaAnalytics::ReportRevenue_Admob(const AdValue* admobAd, AdFormat format, const std::string& adUnit,
                                              const std::string* PlacementName) {
    if (!admobAd) return;
    // This runs inside the SDK's paid callback, so a standard exception is logged here and does
    // not travel back into the SDK.
    try {
        AppMetricaAdRevenue record;
        record.AdRevenue = AdmobRevenue(*admobAd);
        record.Currency = "USD";  // whatever currency the network gave
        record.AdType = GetAdType(format);
        record.AdUnitId = adUnit;
        record.AdNetwork = "Admob_Native";
        SetPlacement(record, format, PlacementName);
        // Logged before the SDK is fetched, so the record can be read in the log even when there
        // is no SDK to send it.
        Log::Info("App Metrica ReportRevenue_Admob Log: " + RecordText(record));
        if (IAppMetricaSdk* sdk = AnalyticsServices::GetAppMetrica()) sdk->ReportAdRevenue(record);
    } catch (const std::exception& e) {
        Log::Error(std::string("App Metrica ReportRevenue_Admob: ") + e.what());
    }
}

void AppmetricaAnalytics::ReportRevenue_Applovin(const MaxAdInfo* maxAd, AdFormat format,
                                                 const std::string& PlacementName) {
    if (!maxAd) return;
    AppMetricaAdRevenue record;
    // Taken as it stands, without the division by a million that AdMob values need. The network is
    // the one named in the impression, not a fixed name.
    record.AdRevenue = maxAd->Revenue;
    record.Currency = "USD";
    record.AdType = GetAdType(format);
    record.AdNetwork = maxAd->NetworkName;
    record.AdUnitId = maxAd->AdUnitIdentifier;
    SetPlacement(record, format, &PlacementName);
    if (IAppMetricaSdk* sdk = AnalyticsServices::GetAppMetrica()) sdk->ReportAdRevenue(record);
}

}  // namespace cb
