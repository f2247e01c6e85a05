/*
 * Checks how a list of strings becomes the JSON of a custom event, and what then reaches the SDK
 * and the log. The table test calls the conversion alone, while the fixture tests send through
 * ReportCustomEvent and read the recording fake and the captured lines.
 */
#include <nlohmann/json.hpp>

#include "game/services/AppmetricaAnalytics.h"
#include "tests/services/AnalyticsFixture.h"

namespace cb::test {
namespace {

// The last element is the value and each earlier one wraps what follows it, so a, b, c gives c
// inside b inside a. A single element becomes a bare JSON string.
TEST(AppmetricaJson, NestsAllButTheLastElementAsKeys) {
    struct Case {
        std::vector<std::string> data;
        std::string json;
    };
    const Case cases[] = {
        {{"x"}, R"("x")"},
        {{"Level_5", "Start"}, R"({"Level_5":"Start"})"},
        {{"Level_12_Gallery", "Complete"}, R"({"Level_12_Gallery":"Complete"})"},
        {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
        // Escaped as JSON strings: the text stays JSON whatever a key holds.
        {{"say \"hi\"", "back\\slash"}, R"({"say \"hi\"":"back\\slash"})"},
        {{"tab\there", "line\nend"}, R"({"tab\there":"line\nend"})"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string json = AppmetricaAnalytics::GetJsonFromParams(c.data);
        EXPECT_EQ(json, c.json);
        // The empty list gives empty text, which is not valid JSON, so it is left out of the parse
        // check.
        if (!c.data.empty()) {
            EXPECT_TRUE(nlohmann::json::accept(json)) << json;
        }
    }
}

class AppmetricaSink : public AnalyticsFixture {};

TEST_F(AppmetricaSink, ReportsGameDataWithItsJsonAndLogsIt) {
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, {"Level_5", "Start"});
    ASSERT_EQ(appMetrica.events.size(), 1u);
    EXPECT_EQ(appMetrica.events[0].first, "GameData");
    EXPECT_EQ(appMetrica.events[0].second, R"({"Level_5":"Start"})");
    EXPECT_EQ(CountLines(R"(App Metrica LogEvent: GameData, {"Level_5":"Start"})"), 1);
}

TEST_F(AppmetricaSink, NoDataReportsAndLogsNothing) {
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, std::vector<std::string>{});
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, nullptr);
    EXPECT_TRUE(appMetrica.events.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(AppmetricaAnalytics::IsNullOrEmpty(nullptr));
}

TEST_F(AppmetricaSink, SdkErrorsAreLoggedNotThrown) {
    // Makes the fake throw, so the log line is the trace left of the event.
    appMetrica.fail = true;
    EXPECT_NO_THROW((AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::Extras, {"k", "v"})));
    EXPECT_EQ(CountLines("App Metrica Custom event: network down"), 1);
}

}  // namespace
}  // namespace cb::test
