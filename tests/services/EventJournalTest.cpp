/*
 * Checks the file in which analytics events are kept as one JSON object per line. The fixture
 * opens the journals in a temporary folder, puts them in the slots in place of the fakes and reads
 * events.jsonl back. GameAnalytics and AppMetrica events are written at the call, Firebase ones
 * only after the pool and the dispatcher queue, so when a test steps the world decides the order
 * and frame numbers it finds.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/InitializeFirebase_CB.h"
#include "platform/services/AnalyticsJournals.h"
#include "tests/services/AnalyticsFixture.h"

namespace fs = std::filesystem;

namespace cb::test {
namespace {

class EventJournalFile : public AnalyticsFixture {
protected:
    fs::path dir;
    void SetUp() override {
        AnalyticsFixture::SetUp();
        dir = fs::temp_directory_path() /
              ("colorbook-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can repeat between runs and the journal appends, so lines left by an earlier
        // run would be counted too.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The base goes first: it runs what is still queued and clears the slots while the
        // journals they point to exist. Only then are the journals closed and the folder removed.
        AnalyticsFixture::TearDown();
        journals.reset();
        fs::remove_all(dir);
    }
    // The journals of a run in the data folder, in the analytics slots as the app puts them.
    std::unique_ptr<AnalyticsJournals> journals;
    void OpenJournals(const fs::path& dataDir) {
        // The slots point into the old journals, which the assignment below destroys, so they are
        // emptied beforehand.
        AnalyticsServices::Clear();
        journals = std::make_unique<AnalyticsJournals>(dataDir.string());
        AnalyticsServices::SetFirebase(&journals->firebase);
        AnalyticsServices::SetGameAnalytics(&journals->gameAnalytics);
        AnalyticsServices::SetAppMetrica(&journals->appMetrica);
    }
    // Reads while the journal is still open, so each line must have reached the file by the time
    // its append returns. A missing file gives an empty list.
    std::vector<std::string> FileLines() {
        std::ifstream in(dir / "events.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(EventJournalFile, EachSinkWritesOneLinePerDelivery) {
    OpenJournals(dir);
    ThreadDispatcher::Initialize();
    auto* holder = world.CreateObject("Analytics");
    auto* firebaseSink = holder->AddComponent<InitializeFirebase_CB>();
    auto* gaSink = holder->AddComponent<GameAnalyticsHandler>();
    // Three frames pass before the events, which is where the 3 in the expected lines comes from.
    Step(3);

    firebaseSink->LogFirebaseEvent("Level_1_Start");
    firebaseSink->LogFirebaseEvent("Level-1");  // refused: no line
    // A score of -1 means none and is written as null; the 7 of the next call is kept.
    gaSink->LogProgressionEvent(GAProgressionStatus::Start, "Start_Level_1", std::nullopt, std::nullopt, -1);
    gaSink->LogProgressionEvent(GAProgressionStatus::Complete, "Complete_Level_1", std::nullopt, std::nullopt, 7);
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, {"Level_1", "Start"});
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, {"x"});
    // Goes straight to the slot with text that does not parse; the journal keeps it as a JSON
    // string, so the line itself stays valid.
    AnalyticsServices::GetAppMetrica()->ReportEvent("GameData", "{not json");
    ThreadPool::Shared().WaitIdle();
    Step();  // frame 4: the Firebase event arrives through the queue

    const std::vector<std::string> want = {
        R"({"frame":3,"sink":"gameanalytics","name":"Start_Level_1","params":{"status":"start","score":null}})",
        R"({"frame":3,"sink":"gameanalytics","name":"Complete_Level_1","params":{"status":"complete","score":7}})",
        R"({"frame":3,"sink":"appmetrica","name":"GameData","params":{"Level_1":"Start"}})",
        R"({"frame":3,"sink":"appmetrica","name":"GameData","params":"x"})",
        R"({"frame":3,"sink":"appmetrica","name":"GameData","params":"{not json"})",
        R"({"frame":4,"sink":"firebase","name":"Level_1_Start","params":null})",
    };
    // Comparing the whole list also checks the order and that the refused name left no line.
    EXPECT_EQ(FileLines(), want);
}

TEST_F(EventJournalFile, AppendsAcrossRunsAndFromOtherThreads) {
    OpenJournals(dir);
    // No step has been made, so the frame is 0.
    journals->journal.Append("firebase", "First_Run", nullptr);
    OpenJournals(dir);  // a new run, same folder
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this] {
            for (int i = 0; i < 50; ++i) journals->journal.Append("adjust", "Revenue", {{"i", i}});
        });
    for (auto& w : writers) w.join();
    auto lines = FileLines();
    // One line from the first run and 4 * 50 from the writers; a lost or split line would change
    // the count.
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines[0], R"({"frame":0,"sink":"firebase","name":"First_Run","params":null})");
    for (auto& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST_F(EventJournalFile, AJournalThatCannotBeOpenedDropsDeliveries) {
    // The parent folder does not exist and must not be created by the journal.
    OpenJournals(dir / "missing" / "folder");
    EXPECT_FALSE(journals->journal.IsOpen());
    EXPECT_EQ(CountLines("Analytics journal " + (dir / "missing" / "folder" / "events.jsonl").string() +
                         " cannot be opened (No such file or directory); analytics events of this run are dropped"),
              1);
    // The sink stays in its slot without a file behind it, so callers need no check of their own.
    EXPECT_NO_THROW(AnalyticsServices::GetFirebase()->LogEvent("Level_1_Start"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace cb::test
