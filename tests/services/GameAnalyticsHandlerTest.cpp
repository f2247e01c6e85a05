/*
 * Checks what GameAnalyticsHandler hands on to the recorded gameAnalytics calls and which lines it
 * logs. The set-up gives each test a handler in the fixture's world. Progression and design names
 * have their spaces turned into underscores on the way to the recorder, and reserved or malformed
 * design names are refused there. The static instance pointer is followed through a duplicate, a
 * re-enable and destruction.
 */
#include "engine/core/GameObject.h"
#include "game/services/GameAnalyticsHandler.h"
#include "tests/services/AnalyticsFixture.h"

namespace cb::test {
namespace {

class GameAnalyticsSink : public AnalyticsFixture {
protected:
    GameAnalyticsHandler* handler = nullptr;
    void SetUp() override {
        AnalyticsFixture::SetUp();
        handler = world.CreateObject("GameAnalytics")->AddComponent<GameAnalyticsHandler>();
    }
};

TEST_F(GameAnalyticsSink, ProgressionWithoutScoreIsLoggedAndWithScoreIsNot) {
    // A score of -1 stands for no score: the recorded score is empty, and only then is a line
    // logged.
    handler->LogProgressionEvent(GAProgressionStatus::Start, "Start Level 4", std::nullopt, std::nullopt, -1);
    ASSERT_EQ(gameAnalytics.progressions.size(), 1u);
    auto& first = gameAnalytics.progressions[0];
    EXPECT_EQ(first.status, GAProgressionStatus::Start);
    EXPECT_EQ(first.p1, "Start_Level_4");
    EXPECT_FALSE(first.p2);
    EXPECT_FALSE(first.p3);
    EXPECT_FALSE(first.score);
    EXPECT_EQ(CountLines("GameAnalytic LogEvent: Start, Start_Level_4"), 1);

    ClearLines();
    handler->LogProgressionEvent(GAProgressionStatus::Complete, "Complete_Level_4", std::string("world one"),
                                 std::nullopt, 0);
    ASSERT_EQ(gameAnalytics.progressions.size(), 2u);
    auto& second = gameAnalytics.progressions[1];
    // Zero is a real score, unlike -1, so it is passed on and the log stays empty.
    EXPECT_EQ(second.score, 0);
    EXPECT_EQ(second.p2, "world_one");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(GameAnalyticsSink, FirstHandlerStaysTheInstanceAndEveryEnableInitializes) {
    EXPECT_EQ(GameAnalyticsHandler::instance, handler);
    EXPECT_EQ(gameAnalytics.initializeCalls, 1);
    auto* duplicate = world.CreateObject("Duplicate")->AddComponent<GameAnalyticsHandler>();
    EXPECT_EQ(GameAnalyticsHandler::instance, handler);
    handler->gameObject()->SetActive(false);
    handler->gameObject()->SetActive(true);
    // One call from the set-up, one from the duplicate and one from switching the object back on:
    // 1 + 1 + 1 = 3.
    EXPECT_EQ(gameAnalytics.initializeCalls, 3);
    world.Destroy(handler->gameObject());
    Step();
    // The duplicate is still alive here, yet the instance becomes null instead of passing to it.
    EXPECT_EQ(GameAnalyticsHandler::instance, nullptr);
    world.Destroy(duplicate->gameObject());
    Step();
}

TEST_F(GameAnalyticsSink, DesignEventNamesAreChecked) {
    struct Case {
        std::string id;
        bool valid;
        std::string logLine;
    };
    const Case cases[] = {
        {"Level_1", true, ""},
        {"Pen Picked", true, ""},  // spaces become underscores
        {"Value", true, ""},       // keywords are case-sensitive
        {"value", false, "Event name 'value' is a reserved keyword and cannot be used."},
        {"item_id", false, "Event name 'item_id' is a reserved keyword and cannot be used."},
        {"Level-1", false,
         "Event name 'Level-1' contains invalid characters. Only alphanumeric characters and underscores are allowed."},
        {"\xC3\x89lan", false,
         "Event name '\xC3\x89lan' contains invalid characters. Only alphanumeric characters and underscores are "
         "allowed."},
    };
    for (const auto& c : cases) {
        ClearLines();
        EXPECT_EQ(handler->IsValidEventName(c.id), c.valid) << c.id;
        if (!c.valid) {
            EXPECT_EQ(CountLines(c.logLine), 1) << c.id;
        }
    }

    handler->LogDesignEvent("Pen Picked", 2.5f);
    // As with scores, -1 means that the event carries no value, so its recorded value is empty.
    handler->LogDesignEvent("Eraser_Used", -1);
    handler->LogDesignEvent("value", 1);
    // Three events went in and two came out: "value" is a reserved keyword and never reaches the
    // recorder.
    ASSERT_EQ(gameAnalytics.designs.size(), 2u);
    EXPECT_EQ(gameAnalytics.designs[0].first, "Pen_Picked");
    EXPECT_EQ(gameAnalytics.designs[0].second, 2.5f);
    EXPECT_FALSE(gameAnalytics.designs[1].second);
}

}  // namespace
}  // namespace cb::test
