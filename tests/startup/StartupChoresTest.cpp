/*
 * Checks three small start-up services: the queue that brings other threads' actions to the main
 * thread, the record of the first opening, and the component that silences the log. The fixture
 * needs no network: it steps a plain World at 60 frames a second, collects log lines and keeps the
 * settings in memory unless a test opens a folder. The queue, the replaceable clock and the log's
 * switches are shared by the whole process, so TearDown puts each of them back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/services/DisableLogger.h"
#include "game/services/MainThreadDispatcher.h"
#include "game/services/UserTimeChecker.h"

namespace cb::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StartupChores : public ::testing::Test {
protected:
    World world;
    // Filled by the log hook without a lock, so tests must log from the main thread only.
    std::vector<std::string> lines;

    void SetUp() override {
        world.MakeCurrent();
        Log::SetEcho(false);
        // The hook holds a pointer to this fixture and must be removed in TearDown. Each line is
        // copied, because a string_view does not own its text.
        Log::SetHook([this](std::string_view l) { lines.emplace_back(l); });
        PlayerPrefs::Close();
    }
    // One Drain stops at an action that throws, so draining repeats until the queue is empty.
    void TearDown() override {
        // The queue outlives every world: leave nothing behind for the next test.
        while (MainThreadDispatcher::Pending()) MainThreadDispatcher::Drain();
        UserTimeChecker::Now = [] { return std::chrono::system_clock::now(); };
        // Undoes what DisableLogger does; without this later tests would capture no lines.
        Log::SetEnabled(true);
        Log::SetHook(nullptr);
        Log::SetEcho(true);
        PlayerPrefs::Close();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    MainThreadDispatcher* AddDispatcher() {
        return world.CreateObject("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    }
    // Each call adds another checker to the same world and steps one frame, which is enough for it
    // to do its work. It stands for another start of the game.
    void RunTimeChecker() {
        world.CreateObject("UserTimeChecker")->AddComponent<UserTimeChecker>();
        Step();
    }
};

// Records the frame of its last LateUpdate; created after the dispatcher, so it is the last
// per-frame call of every frame.
struct LateProbe : Component {
    long long lateFrame = 0;
    void LateUpdate() override { lateFrame = world().time.frameCount; }
};

TEST_F(StartupChores, WorkerActionsRunInOrderOnTheMainThreadAfterTheFramesWork) {
    AddDispatcher();
    auto* probe = world.CreateObject("probe")->AddComponent<LateProbe>();
    // Lets both components start and gives the probe a first frame number before work is queued.
    Step();
    std::vector<std::string> ran;
    std::thread::id mainThread = std::this_thread::get_id(), ranOn;
    long long probeFrame = -1;
    std::thread worker([&] {
        MainThreadDispatcher::Enqueue([&] { ran.push_back("A"); });
        MainThreadDispatcher::Enqueue([&] {
            ran.push_back("B");
            ranOn = std::this_thread::get_id();
            probeFrame = probe->lateFrame;
        });
    });
    // Joining makes sure both actions are queued before the next step, and makes reading ran from
    // this thread free of a race.
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs between frames
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ranOn, mainThread);
    // Had the actions run before the LateUpdates, the probe would still have held the number of
    // the previous frame.
    EXPECT_EQ(probeFrame, world.time.frameCount);  // after every LateUpdate of that frame
}

// B throws after recording itself, so C has to wait. The second step adds only C, which shows that
// the failed action was removed and is not tried again.
TEST_F(StartupChores, AFailingActionEndsTheFramesDrainAndTheRestRunNextFrame) {
    AddDispatcher();
    Step();
    std::vector<std::string> ran;
    MainThreadDispatcher::Enqueue([&] { ran.push_back("A"); });
    MainThreadDispatcher::Enqueue([&] {
        ran.push_back("B");
        throw std::runtime_error("consent answer broke");
    });
    MainThreadDispatcher::Enqueue([&] { ran.push_back("C"); });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Logged("MainThreadDispatcher: a queued action failed: consent answer broke"));
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C"}));
}

// The queue belongs to no dispatcher: actions survive having none, having a disabled one, and the
// destruction of the one that was there, until a live one drains them.
TEST_F(StartupChores, ActionsWaitUntilADispatcherLives) {
    int ran = 0;
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    Step(3);
    EXPECT_EQ(ran, 0);
    MainThreadDispatcher* d = AddDispatcher();
    Step();
    EXPECT_EQ(ran, 1);
    d->gameObject()->SetActive(false);  // a disabled dispatcher drains nothing
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    Step(2);
    EXPECT_EQ(ran, 1);
    world.Destroy(d->gameObject());
    Step();
    // Destroying the dispatcher leaves the waiting action in the queue for its successor.
    EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
    AddDispatcher();
    Step();
    EXPECT_EQ(ran, 2);
}

TEST_F(StartupChores, FirstStartStoresTheFirstOpenTimeOnDiskAtOnce) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/cb-firstopen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    RunTimeChecker();
    std::string stored = PlayerPrefs::GetString("FirstOpenTime");
    ASSERT_TRUE(UserTimeChecker::Parse(stored)) << stored;
    EXPECT_TRUE(Logged("First time opening the game: " + stored));

    // What another process sees in the file before the frame's commit or a close.
    sqlite3* h = nullptr;
    // Stays empty when the query fails or finds no row, so the comparison below reports it.
    std::string onDisk;
    // A second, read-only connection sees only what has been committed, which is how the test
    // knows the time was written at once.
    ASSERT_EQ(sqlite3_open_v2((dir + "/prefs.db").c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key='FirstOpenTime'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        onDisk = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The statement has to go before the connection, since sqlite3_close refuses while one is
    // still open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    EXPECT_EQ(onDisk, stored);
    // Closes the database before its folder is removed.
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

TEST_F(StartupChores, LaterStartsLogTheHoursSinceTheFirstOpen) {
    auto first = std::chrono::system_clock::now();
    PlayerPrefs::SetString("FirstOpenTime", UserTimeChecker::Format(first));
    // The replaced clock sets the elapsed time exactly: 30 hours is past the 24-hour mark, and the
    // 2 hours used further down are short of it.
    UserTimeChecker::Now = [first] { return first + 30h; };
    RunTimeChecker();
    EXPECT_TRUE(Logged("Time since first open: 30.0 hours"));
    EXPECT_TRUE(Logged("More than 24 hours since the first open."));

    lines.clear();
    UserTimeChecker::Now = [first] { return first + 2h; };
    RunTimeChecker();
    EXPECT_TRUE(Logged("Less than 24 hours since the first open."));
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime"), UserTimeChecker::Format(first));  // never rewritten
}

// A damaged time is neither replaced by the present one nor cleared, so the stored text stays
// available.
TEST_F(StartupChores, AnUnreadableFirstOpenTimeIsLoggedAndKept) {
    PlayerPrefs::SetString("FirstOpenTime", "the day we met");
    RunTimeChecker();
    EXPECT_TRUE(Logged("UserTimeChecker: the stored first-open time \"the day we met\" cannot be read; kept as it is"));
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime"), "the day we met");
}

TEST_F(StartupChores, FirstOpenTimeTexts) {
    const auto utc = std::chrono::system_clock::from_time_t(1714557600);  // 2024-05-01 10:00:00 UTC
    struct Case {
        const char* text;
        bool readable;
        std::chrono::seconds fromUtc;  // checked when the text carries its zone
    };
    // The zoned texts name one moment: 12:00 at +02:00 and 05:30 at -0430 are both 10:00 UTC. The
    // offset may lack its colon or its minutes, and the time its seconds. A fraction is dropped,
    // as .250 still has to equal the whole second. Month 13, a one-digit offset, trailing text and
    // another field order are refused.
    const Case cases[] = {
        {"2024-05-01T10:00:00Z", true, 0s},
        {"2024-05-01T12:00:00+02:00", true, 0s},
        {"2024-05-01T05:30:00-0430", true, 0s},
        {"2024-05-01T10:00:00.250Z", true, 0s},
        {"2024-05-01T11:00+01", true, 0s},
        {"2024-05-01 10:00:00", true, -1s},  // local time, as an older build wrote it
        {"", false, 0s},
        {"2024-13-01T10:00:00Z", false, 0s},
        {"2024-05-01T10:00:00+2", false, 0s},
        {"2024-05-01T10:00:00Zjunk", false, 0s},
        {"05/01/2024 10:00:00", false, 0s},
    };
    for (const Case& c : cases) {
        auto t = UserTimeChecker::Parse(c.text);
        EXPECT_EQ(bool(t), c.readable) << c.text;
        // A text without a zone depends on the machine's own, so the -1s marks it to be checked
        // for readability only.
        if (t && c.fromUtc >= 0s) {
            EXPECT_EQ(*t, utc + c.fromUtc) << c.text;
        }
    }
    // Built from whole seconds, so the round trip can be exact however Format treats fractions.
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(std::time(nullptr)));
    EXPECT_EQ(UserTimeChecker::Parse(UserTimeChecker::Format(now)), now);
}

TEST_F(StartupChores, DisableLoggerSilencesTheRestOfTheRun) {
    world.CreateObject("DisableLogger")->AddComponent<DisableLogger>();
    Step();
    // Drops what was logged up to now. The hook is still in place, so an empty list afterwards
    // means the log itself is off.
    lines.clear();
    Log::Info("after");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace cb::test
