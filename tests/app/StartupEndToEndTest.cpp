// The game from its splash, as a player starts it: the consent flow, the age notice, the play.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/app/RunBinary.h"
#include "tests/startup/LoopbackServer.h"

using namespace e2e;

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(StartupEndToEnd, FirstStartAcceptsTheNoticeAndPlaysASecondStartPassesItAtOnce) {
    TempDir d;
    // No address for the network check: the flow ends at once as offline.
    Write(d / "settings.json", R"({"consentCheckUrl": ""})");
    std::string base = "--headless --size 270x480 --data-dir " + d.path.string();
    RunResult first = Exec(base + " --bot accept-age,picture");
    ASSERT_EQ(first.rc, 0);
    auto prefs = Prefs(d);
    EXPECT_EQ(prefs.value("MaxAgeConsentValue", -1), 1);
    EXPECT_EQ(prefs.value("ConsentValue", -1), 0);
    EXPECT_TRUE(prefs.contains("FirstOpenTime"));
    EXPECT_TRUE(prefs.contains("CameFromSplash"));
    EXPECT_EQ(prefs.value("Level_1_Coloring_Complete", 0), 1);
    EXPECT_NE(Read(d / "log.txt").find("Bot: tap Canvas/AdsAgeConsent/Card/AcceptButton"), std::string::npos);

    // The notice is gone at once: the bot's trace needs nobody to accept anything.
    RunResult second = Exec(base + " --frames 3000 --bot trace");
    EXPECT_EQ(second.rc, 0);
    std::string log = Read(d / "log.txt");
    EXPECT_EQ(log.find("AcceptButton"), std::string::npos);
    EXPECT_NE(log.find("Time since first open: "), std::string::npos);
    EXPECT_EQ(Prefs(d).value("FirstOpenTime", ""), prefs.value("FirstOpenTime", "?"));
}

TEST(StartupEndToEnd, TheConsentFormTakesThePlayersAnswer) {
    cb::test::LoopbackServer server;
    server.Set("/204", {204, ""});
    for (const char* answer : {"yes", "no"}) {
        TempDir d;
        Write(d / "settings.json", R"({"consentCheckUrl": ")" + server.Url("/204") + R"("})");
        Write(d / "eea.json", R"({"consentRequired": true, "delaySeconds": 0.05})");
        RunResult r = Exec("--headless --size 270x480 --frames 6000 --consent " + (d / "eea.json") +
                           " --bot consent:" + answer + ",accept-age --data-dir " + d.path.string());
        ASSERT_EQ(r.rc, 0) << answer;
        auto prefs = Prefs(d);
        EXPECT_EQ(prefs.value("ConsentValue", -1), std::string(answer) == "yes" ? 1 : 0) << answer;
        EXPECT_EQ(prefs.value("MaxAgeConsentValue", -1), 1) << answer;
    }
    // Where no form shows, a plan that waits to answer one fails and says so.
    TempDir d;
    Write(d / "settings.json", R"({"consentCheckUrl": ""})");
    EXPECT_EQ(Exec("--headless --frames 600 --bot consent:yes --data-dir " + d.path.string()).rc, 1);
}

TEST(StartupEndToEnd, TheReportTimesTheFirstFrameFromTheProcessStartAndGivesItsMemory) {
    TempDir d;
    auto now = [] { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1); };
    long long before = now();
    RunResult r =
        Exec("--headless --size 270x480 --frames 2 --report " + (d / "r.json") + " --data-dir " + d.path.string());
    long long after = now();
    ASSERT_EQ(r.rc, 0);
    nlohmann::json j = nlohmann::json::parse(Read(d / "r.json"));
    long long shown = j.at("firstFrameClockNs");
    EXPECT_GT(shown, before);
    EXPECT_LT(shown, after);
    // The game's own figure cannot start before the launcher did (a little slack for clock reads).
    double ms = j.at("firstFrameMs");
    EXPECT_GT(ms, 0);
    EXPECT_LT(ms, double(shown - before) / 1e6 + 2);
    double resident = j.at("firstFrameResidentMiB"), peak = j.at("peakResidentMiB");
    EXPECT_GT(resident, 1);
    EXPECT_GE(peak, resident);
    EXPECT_NE(Read(d / "log.txt").find("First frame on screen after "), std::string::npos);
}
