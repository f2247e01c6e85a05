// The rating panel and the store's review flow.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "game/services/StoreReview.h"
#include "game/ui/RateUs_Handler.h"
#include "platform/services/EventJournal.h"
#include "platform/services/FirebaseJournal.h"
#include "platform/services/StoreReviewDesktop.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Plays the gameplay scene, taps stars on the rating panel and checks what follows: lit stars,
// recorded events, the saved Rated value and log lines. Panel timing runs on stepped frames, while
// the store answers from its own thread in real time, so tests of that flow poll with WaitFor
// between steps. Stores are locals registered by pointer, and the registration is cleared in
// TearDown or sooner. The journal test at the end needs no scene and writes a real file.
class RatingTest : public CompletionFixture {
protected:
    // The store's thread logs too: its lines are kept under a lock of their own.
    std::mutex linesMutex;
    std::vector<std::string> lines;

    void SetUp() override {
        CompletionFixture::SetUp();
        Log::SetHook([this](std::string_view l) {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.emplace_back(l);
        });
    }
    void TearDown() override {
        StoreReview::SetService(nullptr);
        CompletionFixture::TearDown();
    }
    bool LoggedLine(const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    RateUs_Handler* handler() const { return At("Canvas/RateUsPanel")->GetComponent<RateUs_Handler>(); }
    std::string Star(int i) const { return "Canvas/RateUsPanel/Card/Star " + std::to_string(i); }
    int LitStars() const {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += Shown(Star(i) + "/Lit");
        return n;
    }
    void ShowPanel() {
        ui()->rateUs->SetActive(true);
        Step();
    }
    // Frames until the review flow's thread has answered and the answer has been drained.
    void WaitFor(const std::function<bool()>& done) {
        // Checks the condition before each 5 ms sleep, so one already met costs no frame, and
        // gives up after 400 rounds, at least 2 s of real time. Giving up is silent: callers must
        // assert the outcome themselves.
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
    }
    std::vector<std::pair<std::string, std::string>> Params() {
        // Flushes before taking the events, then leaves the recorder empty, so the next call
        // returns just what came since this one.
        Flush();
        return std::exchange(recorder.withParameter, {});
    }
};

}  // namespace

TEST_F(RatingTest, ThreeStarsReportAndCloseWithoutRemembering) {
    Run("Gameplay");
    ShowPanel();
    Journal();
    Press(Star(3));
    Step();
    EXPECT_EQ(LitStars(), 1) << "the stars light one after another";
    // Stars light 0.15 s apart and the panel closes one interval after the last: three stars take
    // 3 * 0.15 = 0.45 s, so half a second is enough.
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/RateUsPanel"));
    EXPECT_EQ(Params(), (std::vector<std::pair<std::string, std::string>>{{"Rate_Game", "rated=ThreeStar"}}));
    EXPECT_EQ(PlayerPrefs::GetInt("Rated"), 0);
    EXPECT_FALSE(Sent("RateUsAcceptedAfter0Turns"));
}

TEST_F(RatingTest, FiveStarsRememberTheRatingAndRunTheStoreFlow) {
    StoreReviewDesktop store(StoreReviewDesktop::Options{std::chrono::milliseconds(20), "", ""});
    StoreReview::SetService(&store);
    Run("Gameplay");
    ShowPanel();
    Journal();
    Press(Star(5));
    StepSeconds(0.6f);
    EXPECT_EQ(LitStars(), 5);
    StepSeconds(0.2f);  // lit 0.15 s apart: closed about 0.75 s after the tap
    EXPECT_FALSE(Shown("Canvas/RateUsPanel"));
    EXPECT_EQ(Params(), (std::vector<std::pair<std::string, std::string>>{{"Rate_Game", "rated=FiveStar"}}));
    EXPECT_TRUE(Sent("RateUsAcceptedAfter0Turns"));
    EXPECT_EQ(PlayerPrefs::GetInt("Rated"), 1);
    WaitFor([&] { return LoggedLine("In app Review Successful!"); });
    EXPECT_EQ(store.requestsCompleted(), 1);
    EXPECT_EQ(store.launchesCompleted(), 1);
    EXPECT_TRUE(LoggedLine("In app Review Successful!"));

    // Rated: no prompt after the tenth picture.
    PlayerPrefs::SetInt("RateAppears", 9);
    // Saved values outlive the reload: Rated is still 1 from the tap above, and the count of 9
    // makes the next finished picture the tenth.
    Run("Gameplay");
    FinishPicture();
    StepSeconds(2.2f);
    EXPECT_FALSE(Shown("Canvas/RateUsPanel"));
}

TEST_F(RatingTest, AStoreErrorEndsTheFlowQuietly) {
    for (bool failRequest : {true, false}) {
        SCOPED_TRACE(failRequest ? "request fails" : "launch fails");
        StoreReviewDesktop store(StoreReviewDesktop::Options{std::chrono::milliseconds(10), failRequest ? "quota" : "",
                                                             failRequest ? "" : "no store"});
        StoreReview::SetService(&store);
        {
            // The hook may be called from the store's thread, and lines of the first round must
            // not answer for the second.
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.clear();
        }
        Run("Gameplay");
        ShowPanel();
        Press(Star(4));
        StepSeconds(0.7f);
        EXPECT_EQ(PlayerPrefs::GetInt("Rated"), 1) << "remembered before the store answers";
        // A failed step still counts as completed: a failed request ends the flow at 1 + 0, a
        // failed launch at 1 + 1.
        WaitFor([&] { return store.requestsCompleted() + store.launchesCompleted() == (failRequest ? 1 : 2); });
        StepSeconds(0.2f);
        EXPECT_EQ(store.launchesCompleted(), failRequest ? 0 : 1);
        EXPECT_FALSE(LoggedLine("In app Review Successful!"));
        // This round's store dies at the closing brace, so it is unregistered here; TearDown would
        // come too late.
        StoreReview::SetService(nullptr);
        world.reset();
    }
}

TEST_F(RatingTest, CloseLogsNothingAndReopeningStartsWithHiddenStarsAtDoubleSize) {
    Run("Gameplay");
    ShowPanel();
    Press(Star(2));
    StepSeconds(0.5f);
    Journal();
    // Drops whatever the two-star tap recorded, so the checks below see only reopening and
    // closing.
    Params();
    ShowPanel();
    EXPECT_EQ(LitStars(), 0);
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(At(Star(i) + "/Lit")->localScale.x, 2.0f);
    Press("Canvas/RateUsPanel/Card/CloseButton");
    EXPECT_FALSE(Shown("Canvas/RateUsPanel"));
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Params().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Rated"), 0);
}

TEST(RatingJournal, TheRatingsParameterReachesTheJournal) {
    auto path = std::filesystem::temp_directory_path() / ("cb_rating_journal_" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(path);
    {
        // The inner scope destroys both journals before the file is opened for reading, so their
        // writing is over by then.
        EventJournal journal(path.string());
        FirebaseJournal firebase(journal);
        firebase.LogEventWithParameter("Rate_Game", "rated", "FiveStar");
        firebase.LogEvent("RateUsAcceptedAfter0Turns");
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["sink"], "firebase");
    EXPECT_EQ(a["name"], "Rate_Game");
    EXPECT_EQ(a["params"], nlohmann::json({{"rated", "FiveStar"}}));
    // Indexing a missing key yields null too, so this accepts an absent params as well as a null
    // one.
    EXPECT_TRUE(b["params"].is_null());
    std::filesystem::remove(path);
}
