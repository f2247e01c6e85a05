// What the revenue of a video becomes in AppMetrica, Adjust, Firebase and GameAnalytics.
#include <nlohmann/json.hpp>

#include "game/ads/AdjustCustomEvent.h"
#include "game/services/AppmetricaAnalytics.h"
#include "tests/ads/AdsFixture.h"

namespace cb::test {
namespace {

using Format = AppmetricaAnalytics::AdFormat;

// Feeds ad revenue into the reporting functions and compares the records that arrive in the
// fixture's sinks. The early tests call the reporters directly with hand-built values or build a
// single Adjust record; the last one shows two videos through the ads manager and reads what each
// show left behind. Records add up in the sinks during a test, so sizes and indexes count from its
// start or from the last Clear().
class RevenueReports : public AdsFixture {};

// The amount is only scaled from micros, 1500 / 1000000 = 0.0015, and the currency is written as
// USD even though the value came in as EUR; no exchange rate is applied.
TEST_F(RevenueReports, FirstStackMicrosBecomeUsdInThirtyTwoBitsWhateverTheCurrency) {
    AdValue paid{1500, "EUR", AdValue::PrecisionType::Precise};
    AppmetricaAnalytics::ReportRevenue_Admob(&paid, Format::Rewarded, "ca-app-pub-1/2", nullptr);
    AdjustCustomEvent::SendAdmobRevEvent(paid);
    ASSERT_EQ(sinks.appMetrica.size(), 1u);
    const AppMetricaAdRevenue& r = sinks.appMetrica[0];
    // Exact on purpose: the division is done in float and then widened, which differs in the low
    // digits from the double 0.0015. A reporter that divided in double would fail here, though it
    // would pass the next line.
    EXPECT_EQ(r.AdRevenue, double(1500.0f / 1000000.0f));
    EXPECT_FLOAT_EQ(float(r.AdRevenue), 0.0015f);
    EXPECT_EQ(r.Currency, "USD");
    EXPECT_EQ(r.AdType, AppMetricaAdType::Rewarded);
    EXPECT_EQ(r.AdNetwork, "Admob_Native");
    EXPECT_EQ(r.AdUnitId, "ca-app-pub-1/2");
    EXPECT_EQ(r.AdPlacementName, "");
    ASSERT_EQ(sinks.adjust.size(), 1u);
    EXPECT_EQ(sinks.adjust[0].source, "admob_sdk");
    // Exact equality ties both reporters to the same float arithmetic, so the two services receive
    // the same number.
    EXPECT_EQ(sinks.adjust[0].revenue, r.AdRevenue);
    EXPECT_EQ(sinks.adjust[0].currency, "USD");
    EXPECT_EQ(Logged("App Metrica ReportRevenue_Admob Log: AdRevenue{adRevenue=0.0015, currency=USD, adType=REWARDED, "
                     "adNetwork=Admob_Native, adPlacementName=null}"),
              1)
        << "the ad unit is a setting and stays out of the log";

    // The sinks are not cleared before this call, so a size that is still 1 means the null value
    // added nothing.
    AppmetricaAnalytics::ReportRevenue_Admob(nullptr, Format::Rewarded, "u", nullptr);
    EXPECT_EQ(sinks.appMetrica.size(), 1u) << "no value, no report";
}

TEST_F(RevenueReports, PlacementNamesAreLowerCaseAndOnlyForFormatsThatTakeThem) {
    MaxAdInfo info;
    info.AdUnitIdentifier = "ABC123";
    info.NetworkName = "N";
    info.Revenue = 0.02;
    // Each row gives a format and what both stacks must make of it; an empty placement means the
    // format takes none. AppOpen and the raw value 17 both end as type Other, but only AppOpen
    // keeps its placement.
    struct Case {
        Format format;
        AppMetricaAdType type;
        const char* placement;
    } cases[] = {
        {Format::Banner, AppMetricaAdType::Banner, "abc123"},
        {Format::MREC, AppMetricaAdType::Mrec, ""},
        {Format::Interstitial, AppMetricaAdType::Interstitial, "abc123"},
        {Format::Rewarded, AppMetricaAdType::Rewarded, "abc123"},
        {Format::AppOpen, AppMetricaAdType::Other, "abc123"},
        {Format::NativeAd, AppMetricaAdType::Native, ""},
        {Format(17), AppMetricaAdType::Other, ""},
    };
    for (const Case& c : cases) {
        // Without this the second round would find four records instead of two. After it, index 0
        // is the Applovin record and index 1 the Admob one.
        sinks.Clear();
        AppmetricaAnalytics::ReportRevenue_Applovin(&info, c.format, info.AdUnitIdentifier);
        const std::string admobPlacement = "ABC123";
        AdValue paid{1000, "USD"};
        AppmetricaAnalytics::ReportRevenue_Admob(&paid, c.format, "u", &admobPlacement);
        ASSERT_EQ(sinks.appMetrica.size(), 2u);
        for (const AppMetricaAdRevenue& r : sinks.appMetrica) {
            EXPECT_EQ(r.AdType, c.type) << int(c.format);
            EXPECT_EQ(r.AdPlacementName, c.placement) << int(c.format);
        }
        EXPECT_EQ(sinks.appMetrica[0].AdNetwork, "N");
        // Revenue from this stack is already a double in whole units and passes through exactly,
        // without the float step of the micros path.
        EXPECT_EQ(sinks.appMetrica[0].AdRevenue, 0.02);
    }
}

TEST_F(RevenueReports, SecondStackAdjustRecordNamesItsUnitAndCarriesEscapedAdapterDetails) {
    MaxAdInfo info;
    info.AdUnitIdentifier = "U";
    info.AdFormat = "F";
    info.NetworkName = "N \"quoted\"";
    info.Placement = "P";
    info.Revenue = 0.5;
    AdjustAdRevenue r = AdjustCustomEvent::MaxRecord(info);
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.revenue, 0.5);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.adRevenueNetwork, info.NetworkName);
    // Only the unit check needs the plain name: format, unit and network are joined as "F_U_N".
    // The record r was built earlier, so its adapter details below still hold the quoted name.
    info.NetworkName = "N";
    EXPECT_EQ(AdjustCustomEvent::MaxRecord(info).adRevenueUnit, "F_U_N");
    ASSERT_EQ(r.callbackParameters.size(), 1u);
    EXPECT_EQ(r.callbackParameters[0].first, "adapter_details");
    // Parsing fails if the quotes in the network name were not escaped, and ordered_json keeps the
    // members in their written order, so the dump checks that order too.
    auto details = nlohmann::ordered_json::parse(r.callbackParameters[0].second);
    EXPECT_EQ(details.dump(), R"({"adapter":"N \"quoted\"","ad_format":"F","placement":"P","ad_unit_id":"U"})");
}

TEST_F(RevenueReports, ShownVideosReportToEverySinkFromTheirNetworks) {
    admobConfig.valueMicros = 1500;
    admobConfig.currency = "JPY";
    maxConfig.revenue = 0.0021;
    maxConfig.network = "Sim Network";
    // Upper case makes the difference visible: the impression and the Adjust unit keep "ABC123",
    // while the AppMetrica placement becomes "abc123".
    GameSettings::Current().maxRewardedAdId = "ABC123";
    Start();
    StepSeconds(25);
    ads->ShowRewardedAd(nullptr);  // the second stack
    StepSeconds(0.2);
    WatchVideo();
    {
        // The block gives the mutex back before the second show adds its records; the sinks are
        // locked again further down.
        std::lock_guard<std::mutex> lock(sinks.mutex);
        ASSERT_EQ(sinks.impressions.size(), 1u);
        auto& [name, params] = sinks.impressions[0];
        EXPECT_EQ(name, "ad_impression");
        std::vector<std::string> names;
        for (auto& p : params) names.push_back(p.name);
        // The order is part of the check, because the values below are read by index. std::get
        // also throws if a value is stored under another type.
        EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                                   "currency"}));
        EXPECT_EQ(std::get<std::string>(params[0].value), "AppLovin");
        EXPECT_EQ(std::get<std::string>(params[1].value), "Sim Network");
        EXPECT_EQ(std::get<std::string>(params[2].value), "ABC123");
        EXPECT_EQ(std::get<double>(params[4].value), 0.0021);
        EXPECT_EQ(std::get<std::string>(params[5].value), "USD");
        ASSERT_EQ(sinks.appMetrica.size(), 1u);
        EXPECT_EQ(sinks.appMetrica[0].AdPlacementName, "abc123");
        ASSERT_EQ(sinks.adjust.size(), 1u);
        EXPECT_EQ(sinks.adjust[0].adRevenueUnit, "REWARDED_ABC123_Sim Network");
    }
    EXPECT_EQ(Logged("Max Rev Event - Adapter: Sim Network, Revenue: 0.0021"), 1);

    // The first stack, with the second out of videos.
    ads->ismemoryLimit = false;
    // Checked first so that a missing video fails here, and not later as a missing report.
    ASSERT_TRUE(ads->Admob->IsRewardedVideoAvaialable());
    ads->ShowRewardedAd(nullptr);
    StepSeconds(0.2);
    // The log keeps the value as the network paid it, in micros and JPY; only the reports below
    // turn it into 0.0015 USD.
    EXPECT_EQ(Logged("Rewarded ad paid 1500 JPY."), 1);
    std::lock_guard<std::mutex> lock(sinks.mutex);
    // The first show's records are still there, so the new ones are at index 1.
    ASSERT_EQ(sinks.appMetrica.size(), 2u);
    EXPECT_EQ(sinks.appMetrica[1].Currency, "USD");
    EXPECT_FLOAT_EQ(float(sinks.appMetrica[1].AdRevenue), 0.0015f);
    ASSERT_EQ(sinks.adjust.size(), 2u);
    EXPECT_EQ(sinks.adjust[1].source, "admob_sdk");
}

}  // namespace
}  // namespace cb::test
