/*
 * Runs the start-up fetch of remote configuration against a loopback server and checks what
 * reaches the static switches, the stored settings and the rewarded-video flag. A typical test
 * sets the server's answer, calls StartRun to put a new service and a new component into the
 * world, then steps frames until a stored key or a log line shows the outcome. The switches are
 * static and the settings outlive a world, so StartRun forgets the former and the tables of cases
 * close the latter between runs. The last two tests feed texts straight to the parser and to the
 * boolean reading, with no fetch.
 */
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/services/InitializeFirebase_CB.h"
#include "platform/services/HttpRemoteConfig.h"
#include "tests/startup/StartupFixture.h"

namespace cb::test {
namespace {

class RemoteConfigTest : public StartupFixture {
protected:
    // Owns the service; RemoteConfig gets only the raw pointer, so the registration must be
    // cleared before this is replaced or destroyed.
    std::unique_ptr<HttpRemoteConfig> config;
    InitializeFirebase_CB* firebase = nullptr;

    // Order matters: the service is unregistered first, then the base class waits for the thread
    // pool and drains the queues, and only after that is config destroyed, so late work does not
    // outlive it.
    void TearDown() override {
        RemoteConfig::SetService(nullptr);
        InitializeFirebase_CB::ForgetMirrors();
        StartupFixture::TearDown();
        config.reset();
    }
    // One start of the game against `url`: the mirrors come back from the stored settings and
    // the fetch begins a frame later.
    void StartRun(const std::string& url, float fetchWait = 8) {
        // The first run uses the world made with the fixture; later runs get a new one. The old
        // world goes, with its component, before the service it fetched from is replaced.
        if (firebase) Restart();
        InitializeFirebase_CB::ForgetMirrors();
        // The assignment below destroys the previous service, so its pointer is withdrawn first.
        RemoteConfig::SetService(nullptr);
        config = std::make_unique<HttpRemoteConfig>(url);
        // Shorter than the five seconds StepUntil allows, so a fetch that times out still ends
        // within the wait.
        config->timeoutSeconds = 3;
        RemoteConfig::SetService(config.get());
        World::BuildScope scope(*world);
        firebase = world->CreateObject("Analytics")->AddComponent<InitializeFirebase_CB>();
        // Set before a frame is stepped, so the fetch that begins later already sees this limit.
        firebase->fetchWaitSeconds = fetchWait;
    }
    void Serve(const std::string& body, int status = 200) { server.Set("/config", {status, body}); }
    // Reads the settings under their stored names, two of which differ from the served ones:
    // Ads_Placement_V2 is stored as AdPlacementTest, and Drawing_Speed as isPenSpeedAllow. The -1
    // keeps an absent key apart from a stored 0.
    std::map<std::string, int> Stored() {
        std::map<std::string, int> out;
        for (const char* k : {"AdPlacementTest", "No_Internet_Test", "isPenSpeedAllow", "Ads_Frequency"})
            out[k] = PlayerPrefs::HasKey(k) ? PlayerPrefs::GetInt(k) : -1;
        return out;
    }
};

// The stored switches accept only "1" and "0", while LED_Reward goes through the looser boolean
// reading. So "yes" turns rewarded videos on, yet "true" for Drawing_Speed stores nothing.
// Ads_Frequency becomes 1 or 0 for those texts, 2 for another text such as "5", and 0 when the
// service does not send it.
TEST_F(RemoteConfigTest, FetchedValuesApplyByExactText) {
    struct Case {
        const char* body;
        std::map<std::string, int> stored;  // -1: absent
        bool flags;                         // the three statics
        bool rewarded;
    };
    const Case cases[] = {
        {R"({"Ads_Placement_V2":"1","No_Internet_Test":"1","Drawing_Speed":"1","Ads_Frequency":"1","LED_Reward":"true"})",
         {{"AdPlacementTest", 1}, {"No_Internet_Test", 1}, {"isPenSpeedAllow", 1}, {"Ads_Frequency", 1}},
         true,
         true},
        {R"({"Ads_Placement_V2":"0","No_Internet_Test":"0","Drawing_Speed":"0","Ads_Frequency":"0","LED_Reward":"0"})",
         {{"AdPlacementTest", 0}, {"No_Internet_Test", 0}, {"isPenSpeedAllow", 0}, {"Ads_Frequency", 0}},
         false,
         false},
        // Anything but the exact texts leaves the switches alone and makes the frequency 2.
        {R"({"Ads_Placement_V2":" 1","No_Internet_Test":"01","Drawing_Speed":"true","Ads_Frequency":"5","LED_Reward":"yes"})",
         {{"AdPlacementTest", -1}, {"No_Internet_Test", -1}, {"isPenSpeedAllow", -1}, {"Ads_Frequency", 2}},
         false,
         true},
        {R"({"Ads_Frequency":""})",
         {{"AdPlacementTest", 0}, {"No_Internet_Test", 0}, {"isPenSpeedAllow", 0}, {"Ads_Frequency", 2}},
         false,
         false},
        // Nothing from the service: the registered defaults, and no rewarded videos.
        {R"({})",
         {{"AdPlacementTest", 0}, {"No_Internet_Test", 0}, {"isPenSpeedAllow", 0}, {"Ads_Frequency", 0}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Empties the in-memory settings. Otherwise the wait below would end at once on the
        // Ads_Frequency key left by the previous case.
        PlayerPrefs::Close();
        Serve(c.body);
        StartRun(server.Url("/config"));
        // Ads_Frequency is stored in every case of the table, so its key marks the moment the
        // values were applied.
        ASSERT_GE(StepUntil([&] { return PlayerPrefs::HasKey("Ads_Frequency"); }), 0);
        EXPECT_TRUE(Logged("RemoteConfig configured and ready!"));
        EXPECT_TRUE(Logged("Fetching data..."));
        EXPECT_TRUE(LoggedStarting("Remote data loaded and ready (last fetch time "));
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(InitializeFirebase_CB::AdPlacementTest, c.flags);
        EXPECT_EQ(InitializeFirebase_CB::No_Internet_Test, c.flags);
        EXPECT_EQ(InitializeFirebase_CB::isPenSpeedAllow, c.flags);
        EXPECT_EQ(AdsManager::canShowAdmobRewarded, c.rewarded);
    }
}

// Each kind of failure must log its own line and leave settings and flags as they were.
TEST_F(RemoteConfigTest, FailedFetchesApplyNothingAndSayWhy) {
    server.Set("/throttled", {429, "", 0, {{"Retry-After", "120"}}});
    // The body is a valid object, so the status alone has to make this fetch fail.
    server.Set("/broken", {500, "{}"});
    // The closing brace is left out, so the text is not valid JSON.
    server.Set("/garbled", {200, "{\"Drawing_Speed\": \"1\""});
    // Valid JSON, but a list and not an object of values.
    server.Set("/list", {200, "[\"1\"]"});
    // The answer is held for 1.0 second: longer than the 0.2 its case waits, yet within the
    // 3-second timeout, so it still succeeds late.
    server.Set("/slow", {200, R"({"Drawing_Speed":"1"})", 1.0});
    struct Case {
        std::string url;
        std::string line;
        float fetchWait = 8;
    };
    const Case cases[] = {
        {server.Url("/throttled"), "Fetch throttled until "},
        {server.Url("/broken"), "Fetch failed for unknown reason"},
        {server.Url("/garbled"), "Fetch failed for unknown reason"},
        {server.Url("/list"), "Fetch failed for unknown reason"},
        {"", "RemoteConfig: no remote configuration address"},             // nothing to fetch from
        {"http://127.0.0.1:1/config", "Fetch failed for unknown reason"},  // nobody listens
        {"file:///etc/passwd", "Fetch failed for unknown reason"},         // never fetched
        {server.Url("/slow"), "Latest Fetch call still pending.", 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        PlayerPrefs::Close();
        // Starts from a stored 0 so that a "1" applied by mistake, as from the garbled or the slow
        // answer, would show.
        PlayerPrefs::SetInt("isPenSpeedAllow", 0);
        // Several cases wait for the same text; a line kept from the case before would end the
        // wait at once.
        ClearLines();
        StartRun(c.url, c.fetchWait);
        int frames = StepUntil([&] { return LoggedStarting(c.line); });
        ASSERT_GE(frames, 0);
        // A slow answer never holds a frame: the frames went on while it was awaited.
        if (c.fetchWait < 1) {
            EXPECT_GE(frames, 2);
        }
        // A few more frames give a wrongly applied value the time to appear.
        Step(3);
        if (c.url.empty()) {
            EXPECT_FALSE(LoggedStarting("Fetch"));  // no fetch was made, so none failed
        }
        EXPECT_FALSE(PlayerPrefs::HasKey("Ads_Frequency"));
        EXPECT_EQ(PlayerPrefs::GetInt("isPenSpeedAllow"), 0);
        EXPECT_FALSE(AdsManager::canShowAdmobRewarded);
    }
    // The late answer arrives, but the run has gone on without it.
    ASSERT_GE(StepUntil([&] { return config->Info().lastFetchStatus == LastFetchStatus::Success; }), 0);
    // The slow case must stay last in the table: config still holds its service here, and another
    // StartRun would have replaced it.
    Step(3);
    EXPECT_FALSE(InitializeFirebase_CB::isPenSpeedAllow);
}

TEST_F(RemoteConfigTest, MirrorsCarryToTheNextStartWhenItsFetchFails) {
    Serve(R"({"No_Internet_Test":"1","Drawing_Speed":"1","Ads_Placement_V2":"1","LED_Reward":"1"})");
    StartRun(server.Url("/config"));
    ASSERT_GE(StepUntil([&] { return PlayerPrefs::HasKey("Ads_Frequency"); }), 0);
    EXPECT_TRUE(AdsManager::canShowAdmobRewarded);

    Serve("{}", 503);
    // StartRun forgets the mirrors, so the true values checked below can only come from the stored
    // settings.
    StartRun(server.Url("/config"));
    Step();  // the component's start
    EXPECT_TRUE(InitializeFirebase_CB::No_Internet_Test);
    EXPECT_TRUE(InitializeFirebase_CB::isPenSpeedAllow);
    EXPECT_TRUE(InitializeFirebase_CB::AdPlacementTest);
    EXPECT_FALSE(AdsManager::canShowAdmobRewarded);  // never mirrored
    ASSERT_GE(StepUntilLogged("Fetch failed for unknown reason"), 0);
    // Checked again after the failure, which must not put the defaults over the carried values.
    EXPECT_TRUE(InitializeFirebase_CB::No_Internet_Test);
    EXPECT_EQ(PlayerPrefs::GetInt("No_Internet_Test"), 1);
}

TEST_F(RemoteConfigTest, FirstRunWithoutNetworkStoresNothing) {
    StartRun("http://127.0.0.1:1/config");
    ASSERT_GE(StepUntilLogged("Fetch failed for unknown reason"), 0);
    EXPECT_FALSE(InitializeFirebase_CB::isPenSpeedAllow);
    EXPECT_FALSE(InitializeFirebase_CB::No_Internet_Test);
    EXPECT_FALSE(AdsManager::canShowAdmobRewarded);
    // Not even the defaults are written, unlike after a successful but empty answer, which stores
    // zeros.
    EXPECT_TRUE(PlayerPrefs::Dump().empty());
}

// A second fetch in the same run succeeds and loads "0", but the "1" applied first stays in both
// the static and the stored setting.
TEST_F(RemoteConfigTest, ValuesApplyAtMostOnceARun) {
    Serve(R"({"Drawing_Speed":"1"})");
    StartRun(server.Url("/config"));
    ASSERT_GE(StepUntil([&] { return PlayerPrefs::HasKey("Ads_Frequency"); }), 0);
    Serve(R"({"Drawing_Speed":"0"})");
    // Drops the first fetch's line so that the wait below sees only the second one.
    ClearLines();
    firebase->FetchDataAsync();
    ASSERT_GE(StepUntil([&] { return LoggedStarting("Remote data loaded and ready"); }), 0);
    Step(3);
    EXPECT_TRUE(InitializeFirebase_CB::isPenSpeedAllow);
    EXPECT_EQ(PlayerPrefs::GetInt("isPenSpeedAllow"), 1);
}

// Only string members become values; a number, a null or a nested object is passed over and its
// name is listed in skipped. A text that is not a JSON object gives false and a reason.
TEST_F(RemoteConfigTest, ReadsTheServiceAnswerWithoutThrowing) {
    struct Case {
        const char* body;
        bool ok;
        std::map<std::string, std::string> values;
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        {R"({"a":"1","b":"x"})", true, {{"a", "1"}, {"b", "x"}}, {}},
        {R"({"a":1,"b":"2","c":null,"d":{"e":"f"}})", true, {{"b", "2"}}, {"a", "c", "d"}},
        {"", false, {}, {}},
        {"null", false, {}, {}},
        {"\"text\"", false, {}, {}},
        {"{\"a\":", false, {}, {}},
        {"\xff\xfe{}", false, {}, {}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> out;
        std::vector<std::string> skipped;
        std::string why;
        EXPECT_EQ(HttpRemoteConfig::ParseValues(c.body, out, why, &skipped), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(out, c.values) << c.body;
            // Compared as a list, so the order of the skipped names counts too.
            EXPECT_EQ(skipped, c.skipped) << c.body;
        } else {
            EXPECT_FALSE(why.empty()) << c.body;
        }
    }
}

// Letter case does not matter and short forms such as "t" and "Y" count as true. Text is not
// trimmed, so " 1" is false, and neither "2" nor the cut-off "tru" is accepted.
TEST(ConfigValueTest, BooleanReadingOfTexts) {
    for (const char* t : {"1", "true", "TRUE", "t", "yes", "Y", "on"}) EXPECT_TRUE(ConfigValue{t}.BooleanValue()) << t;
    for (const char* t : {"0", "false", "", " 1", "2", "tru", "no"}) EXPECT_FALSE(ConfigValue{t}.BooleanValue()) << t;
}

}  // namespace
}  // namespace cb::test
