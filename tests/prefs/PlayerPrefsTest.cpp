/*
 * Checks a key-value store that keeps its values in memory and commits them to an SQLite file when
 * a frame ends, on Save and on Close. The tests write through PlayerPrefs, then look at the file
 * through a second connection (ReadRaw) or close and open the store again, so that what they see
 * comes from the disk. Disk trouble is played by a FaultVfs, which has to exist before the store
 * opens and outlive its Close; sudden death is played by a forked child. The store is reached
 * through static calls and shared by the whole process, so each test has to leave it closed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartupGate.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsSystem.h"
#include "tests/prefs/FaultVfs.h"

namespace cb {
namespace {
namespace fs = std::filesystem;

// Gives each test a new, empty folder and leaves opening the store to the test, which may first
// want to place a file there, set values or install a FaultVfs.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char tmpl[] = "/tmp/cb-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        db = dir + "/prefs.db";
    }
    // The store closes before its folder is removed. The hook goes too, since the tests install
    // lambdas that refer to their own locals.
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetHook(nullptr);
        fs::remove_all(dir);
    }
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    // What another process would see in the file right now.
    std::string ReadRaw(const std::string& sql) {
        // Gives the first column of the first row as text, and an empty string if the open or the
        // query fails, or there is no row or a null. So "0" from a count also proves that the
        // table exists.
        sqlite3* h = nullptr;
        std::string out;
        // Opened through SQLite's default file system: while a FaultVfs lives, this connection's
        // calls are counted and may fail as well.
        if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
                sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        // Also needed when the open failed, as SQLite usually hands out a handle even then;
        // closing null does nothing.
        sqlite3_close(h);
        return out;
    }
    // Files in the folder other than the store and its log: a store moved aside shows here.
    std::vector<std::string> Aside() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }
    // A store like one a killed game leaves: "Checkpointed" in the file, "InLog" only in its
    // write-ahead log.
    void MakeStoreWithAnUncheckpointedLog() {
        // This first session ends with Close, which folds its values into the main file. Only the
        // child's value is left in the log.
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        PlayerPrefs::SetInt("SET_LEVEL_NUM", 4);
        PlayerPrefs::SetString("Checkpointed", "yes");
        PlayerPrefs::Close();
        // Forked while the store is closed, because an SQLite connection must not be carried into
        // a child process.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEcho(false);
            // _exit skips the exit handlers and static destructors inherited from the test
            // process. Code 3 makes the parent's status check fail.
            if (!PlayerPrefs::Open(dir)) _exit(3);
            PlayerPrefs::SetInt("InLog", 7);
            // Commits the 7 to the log; without it the value would die with the child's memory.
            PlayerPrefs::EndFrame();
            _exit(0);  // no Close: the log is not folded into the file
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Without a log left behind, the tests built on this store would prove nothing about
        // reading it.
        ASSERT_TRUE(fs::exists(db + "-wal"));
    }
    std::string dir, db;
};

// Covers absent keys with and without a fallback, values at the edge of their range, and a key
// read or rewritten as another type.
TEST_F(PlayerPrefsTest, TypesFallbacksAndMismatch) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("LastFilled"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetFloat("LastFilled", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime"), "");
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime", "never"), "never");

    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    PlayerPrefs::SetInt("SET_LEVEL_NUM", -2147483647 - 1);
    PlayerPrefs::SetFloat("GallerySelectedPos", -123.456f);
    PlayerPrefs::SetString("FirstOpenTime", "2024-05-01 10:00:00");
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM", 5), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("GallerySelectedPos"), -123.456f);
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime"), "2024-05-01 10:00:00");

    // Read as another type: the fallback, and the value stays.
    EXPECT_EQ(PlayerPrefs::GetFloat("SET_LEVEL_NUM", 3.5f), 3.5f);
    EXPECT_EQ(PlayerPrefs::GetString("SET_LEVEL_NUM", "x"), "x");
    EXPECT_EQ(PlayerPrefs::GetInt("FirstOpenTime", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("GallerySelectedPos", 9), 9);
    // Written as another type: replaced, also in the file.
    PlayerPrefs::SetString("SET_LEVEL_NUM", "twelve");
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM", 1), 1);
    // Shows that the new type replaced the old one in the file too, and not just in memory.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("SET_LEVEL_NUM"), "twelve");
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM", 1), 1);
}

TEST_F(PlayerPrefsTest, HasDeleteAndPersistenceAcrossReopen) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    const std::string odd = "Robert'); DROP TABLE prefs;--\"\xc3\xa9";  // keys are text, never SQL
    PlayerPrefs::SetInt("GalleryCharacter_3_Completed", 1);
    PlayerPrefs::SetInt("GalleryCharacter_3_Filled", 2);
    PlayerPrefs::SetFloat("GalleryCharacter_3_Percentage", 0.4f);
    PlayerPrefs::SetString(odd, odd);
    PlayerPrefs::EndFrame();
    EXPECT_TRUE(PlayerPrefs::HasKey("GalleryCharacter_3_Completed"));
    // The key is already in the file from the EndFrame above. The write and the delete now fall
    // into one frame, and the delete has to win over both the waiting value and the stored row.
    PlayerPrefs::SetInt("GalleryCharacter_3_Completed", 0);
    PlayerPrefs::DeleteKey("GalleryCharacter_3_Completed");
    PlayerPrefs::DeleteKey("NeverWritten");
    EXPECT_FALSE(PlayerPrefs::HasKey("GalleryCharacter_3_Completed"));
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_3_Completed", -1), -1);

    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("GalleryCharacter_3_Completed"));
    EXPECT_TRUE(PlayerPrefs::HasKey("GalleryCharacter_3_Filled"));
    auto all = PlayerPrefs::Dump();
    // Left are the Filled and Percentage keys and the odd one; the key deleted without ever being
    // written adds no entry.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::get<int>(all.at("GalleryCharacter_3_Filled")), 2);
    EXPECT_EQ(std::get<float>(all.at("GalleryCharacter_3_Percentage")), 0.4f);
    EXPECT_EQ(std::get<std::string>(all.at(odd)), odd);

    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("GalleryCharacter_3_Filled"));  // closed means empty
}

TEST_F(PlayerPrefsTest, AFrameReachesTheFileAtItsEndAsOneCommit) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("RateAppears", 4);
    PlayerPrefs::SetInt("Rated", 1);
    // The table is there but empty: both values are still only in memory.
    EXPECT_EQ(ReadRaw("SELECT count(*) FROM prefs"), "0");
    PlayerPrefs::EndFrame();
    EXPECT_EQ(ReadRaw("SELECT value FROM prefs WHERE key = 'RateAppears'"), "4");
    EXPECT_EQ(ReadRaw("SELECT count(*) FROM prefs"), "2");
}

TEST_F(PlayerPrefsTest, TheWorldsFrameCommitsThroughItsSystem) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    {
        World bare;  // a world without the system leaves the writes in memory
        PlayerPrefs::SetInt("RateAppears", 4);
        bare.Step(1.0f / 60);
        EXPECT_EQ(ReadRaw("SELECT count(*) FROM prefs"), "0");
    }
    World world;
    world.AddSystem(std::make_unique<PlayerPrefsSystem>());
    // The value set beside the bare world is still waiting, and this step's system commits it.
    world.Step(1.0f / 60);
    EXPECT_EQ(ReadRaw("SELECT value FROM prefs WHERE key = 'RateAppears'"), "4");
    PlayerPrefs::SetInt("Rated", 1);
    world.SetPaused(true);  // a pause saves at once, mid-frame
    EXPECT_EQ(ReadRaw("SELECT value FROM prefs WHERE key = 'Rated'"), "1");
    // No Step follows the pause, so the pause itself must have written the value.
    EXPECT_FALSE(PlayerPrefs::HasUnwrittenChanges());
}

// A first start: the new file is made without waiting for the disk, and a Save while the first
// frame is being made commits at once but syncs (the checkpoint) after that frame, or at Close.
TEST_F(PlayerPrefsTest, AFirstStartWaitsForTheDiskOnlyAfterItsFirstFrame) {
    using test::FaultOp;
    // Both ways out of the first frame have to end with the data synced: releasing the hold and
    // ending a frame, or closing while it is still held.
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed during the first frame" : "played on");
        // An empty folder makes every round a first start.
        fs::remove_all(dir);
        fs::create_directories(dir);
        test::FaultVfs vfs;
        // Stands for a first frame still in the making. The optional allows the hold to be
        // released in the middle of the scope.
        std::optional<StartupGate::Hold> firstFrame(std::in_place);
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(vfs.calls(FaultOp::Sync), 0);
        PlayerPrefs::SetString("FirstOpenTime", "2026-12-25T10:00:00+00:00");
        PlayerPrefs::Save();
        PlayerPrefs::EndFrame();
        EXPECT_EQ(vfs.calls(FaultOp::Sync), 0);
        // Read by a second connection, so the commit is real even though nothing has been synced
        // yet.
        EXPECT_EQ(ReadRaw("SELECT value FROM prefs WHERE key = 'FirstOpenTime'"), "2026-12-25T10:00:00+00:00");
        if (closeEarly) {
            PlayerPrefs::Close();
        } else {
            firstFrame.reset();  // on the screen
            // Sets nothing new: this frame end only has the postponed checkpoint to do.
            PlayerPrefs::EndFrame();
        }
        EXPECT_GT(vfs.calls(FaultOp::Sync), 0);
        // The log may be gone or cut to zero bytes; either means that its content is in the main
        // file.
        EXPECT_FALSE(fs::exists(db + "-wal") && fs::file_size(db + "-wal") > 0) << "folded into the file";
        PlayerPrefs::Close();  // before the file system goes
    }
    {
        // A later start opens the file it has and syncs at each Save, as always.
        test::FaultVfs vfs;
        // The new FaultVfs counts from zero, so the syncs seen below belong to this session alone.
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        PlayerPrefs::SetInt("SET_LEVEL_NUM", 2);
        PlayerPrefs::Save();
        EXPECT_GT(vfs.calls(FaultOp::Sync), 0);
        PlayerPrefs::Close();
    }
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetString("FirstOpenTime"), "2026-12-25T10:00:00+00:00");
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 2);
}

TEST_F(PlayerPrefsTest, CountersStopAtTheEndsOfTheIntRange) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::AddInt("LevelAppears", 1), 1);  // absent counts from 0
    PlayerPrefs::SetInt("SET_LEVEL_NUM", 2147483647);
    // Held at the limit: 2147483647 + 1 would overflow an int.
    EXPECT_EQ(PlayerPrefs::AddInt("SET_LEVEL_NUM", 1), 2147483647);
    PlayerPrefs::SetInt("RateAppears", -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::AddInt("RateAppears", -1), -2147483647 - 1);
}

// The value is set with no store open, waits in memory and goes to the file with the first frame.
// A stored 0 reads back as "0", whereas a missing row would give an empty string.
TEST_F(PlayerPrefsTest, ValuesWrittenBeforeOpenAreKept) {
    PlayerPrefs::SetInt("GallerySelected", 0);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::EndFrame();
    EXPECT_EQ(ReadRaw("SELECT value FROM prefs WHERE key = 'GallerySelected'"), "0");
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Has no SQLite header, so the file cannot be taken for a database.
    const std::string garbage(3000, '\x5a');
    std::ofstream(db, std::ios::binary) << garbage;
    std::vector<std::string> lines;
    Log::SetHook([&](std::string_view l) { lines.emplace_back(l); });

    // Success here means that a new, usable store has taken the place of the bad file.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Log::SetHook(nullptr);
    EXPECT_TRUE(PlayerPrefs::Dump().empty());

    std::vector<fs::path> aside;
    // Keeps the full paths: one is opened to compare its bytes, and the log line must name it.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);  // kept as it was
    // Exactly one message, which says what happened and where the old file went.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("corrupt"), std::string::npos);
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos);

    PlayerPrefs::SetInt("CHARACTER_ID", 5);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 5);
}

// Open reports the failure, yet the store goes on working from memory, so callers can set and get
// as usual.
TEST_F(PlayerPrefsTest, UnusableFolderFallsBackToMemory) {
    std::ofstream(dir + "/file") << "x";
    EXPECT_FALSE(PlayerPrefs::Open(dir + "/file"));  // a file where the folder should be
    PlayerPrefs::SetInt("SFXValue", 1);
    PlayerPrefs::EndFrame();
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 1);
}

// Faults at start that say nothing about the file: it stays where it is, what can be read of it
// is the settings, writes wait in memory and reach the file once the fault is gone.
TEST_F(PlayerPrefsTest, AFaultAtStartKeepsTheFileAndItsValues) {
    using test::FaultOp;
    // One kind of trouble at start: rules for a FaultVfs, the read-only switch, and whether the
    // old values can be expected while it lasts.
    struct Case {
        const char* name;
        std::vector<test::FaultRule> rules;
        bool readOnly;
        bool valuesReadable;  // whether the fault leaves the file readable at all
    };
    // A rule's fields run operation, code, after, sticky, suffix. With "-wal" as the suffix the
    // main file still opens and only its log fails.
    const std::vector<Case> cases = {
        {"full disk: no room for the log's index",
         {{FaultOp::ShmMap, SQLITE_IOERR_SHMSIZE}, {FaultOp::Write, SQLITE_FULL}, {FaultOp::Truncate, SQLITE_FULL}},
         false,
         true},
        {"read-only folder", {}, true, true},
        {"no file handles left", {{FaultOp::Open, SQLITE_CANTOPEN}}, false, false},
        {"I/O error reading", {{FaultOp::Read, SQLITE_IOERR_READ}}, false, false},
        {"I/O error on the log only", {{FaultOp::Open, SQLITE_IOERR, 0, true, "-wal"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Made before the FaultVfs exists, so the store itself is sound and the fault meets it
        // only at the next start.
        MakeStoreWithAnUncheckpointedLog();
        std::vector<std::string> lines;
        {
            test::FaultVfs vfs;
            for (const auto& r : c.rules) vfs.Fail(r);
            vfs.SetReadOnly(c.readOnly);
            Log::SetHook([&](std::string_view l) { lines.emplace_back(l); });
            EXPECT_FALSE(PlayerPrefs::Open(dir));
            if (c.valuesReadable) {
                EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 4);
                EXPECT_EQ(PlayerPrefs::GetString("Checkpointed"), "yes");
                EXPECT_EQ(PlayerPrefs::GetInt("InLog"), 7);
            }
            // The file holds 4 for this key. The waiting 5 must win once the file can be read,
            // while keys not touched here keep their stored values.
            PlayerPrefs::SetInt("SET_LEVEL_NUM", 5);
            PlayerPrefs::SetString("New", "kept");
            // Several frames in a row, each with its writes still waiting: the values must stay
            // queued and the log must not fill up.
            for (int f = 0; f < 3; ++f) PlayerPrefs::EndFrame();
            EXPECT_TRUE(PlayerPrefs::HasUnwrittenChanges());
            PlayerPrefs::Save();
            EXPECT_TRUE(PlayerPrefs::HasUnwrittenChanges());
            EXPECT_TRUE(fs::exists(db));
            EXPECT_TRUE(Aside().empty());
            // One line for the whole outage, although the open, three frames and a Save have all
            // run into it.
            ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
            EXPECT_NE(lines[0].find("cannot write"), std::string::npos) << lines[0];

            vfs.Clear();  // space is free again, the folder writable...
            // A single Save has to recover everything: get the file open for writing, take in its
            // values and write the waiting ones.
            PlayerPrefs::Save();
            Log::SetHook(nullptr);
            EXPECT_FALSE(PlayerPrefs::HasUnwrittenChanges());
            EXPECT_TRUE(PlayerPrefs::IsWritable());
            EXPECT_EQ(PlayerPrefs::GetInt("InLog"), 7);  // read from the file once it opened
            PlayerPrefs::Close();
        }
        // The FaultVfs is gone here, so this check and the open after it use the real file system.
        EXPECT_EQ(ReadRaw("PRAGMA integrity_check"), "ok");
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 5);
        EXPECT_EQ(PlayerPrefs::GetString("Checkpointed"), "yes");
        EXPECT_EQ(PlayerPrefs::GetInt("InLog"), 7);
        EXPECT_EQ(PlayerPrefs::GetString("New"), "kept");
        PlayerPrefs::Close();
    }
}

// SQLite's own way of testing: fail the n-th write, sync or truncate of a run, for every n, and
// check that the file stays sound and every finished frame's values reach it once the disk works.
TEST_F(PlayerPrefsTest, AFailingDiskMidRunLosesNoFinishedFrame) {
    using test::FaultOp;
    const std::pair<FaultOp, int> faults[] = {{FaultOp::Write, SQLITE_FULL},
                                              {FaultOp::Write, SQLITE_IOERR_WRITE},
                                              {FaultOp::Sync, SQLITE_IOERR_FSYNC},
                                              {FaultOp::Truncate, SQLITE_IOERR_TRUNCATE},
                                              {FaultOp::ShmMap, SQLITE_IOERR_SHMSIZE}};
    Log::SetEcho(false);
    int injected = 0;
    for (auto [op, code] : faults) {
        // Starts the fault after 0, 3, 6 and so on up to 21 matching calls: 8 points for each of 5
        // faults, 40 runs in all.
        for (int after = 0; after < 24; after += 3) {
            SCOPED_TRACE(testing::Message() << "op " << int(op) << " code " << code << " after " << after);
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                test::FaultVfs vfs;
                // Opened and saved once before the rule is added, so the fault strikes a running
                // store and not its start.
                ASSERT_TRUE(PlayerPrefs::Open(dir));
                PlayerPrefs::SetInt("SET_LEVEL_NUM", 1);
                PlayerPrefs::Save();
                // Sticky by default: once it starts, each matching call fails until Clear. Calls
                // made before this line do not count towards after.
                vfs.Fail({op, code, after});
                for (int frame = 1; frame <= 12; ++frame) {
                    PlayerPrefs::SetInt("SET_LEVEL_NUM", frame);
                    // Each frame adds its own key with 300 equal letters, from 'b' in frame 1 to
                    // 'm' in frame 12, so a lost or mixed-up frame shows.
                    PlayerPrefs::SetString("Frame" + std::to_string(frame), std::string(300, char('a' + frame)));
                    // Puts one explicit Save among the frame ends, so that both ways of writing
                    // meet the fault.
                    if (frame == 6) PlayerPrefs::Save();
                    else PlayerPrefs::EndFrame();
                }
                injected += vfs.injected();
                vfs.Clear();
                // Sets nothing new; it gives the store a working disk on which to write what the
                // failed frames left behind.
                PlayerPrefs::EndFrame();
                PlayerPrefs::Close();
            }
            EXPECT_TRUE(Aside().empty());
            EXPECT_EQ(ReadRaw("PRAGMA integrity_check"), "ok");
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 12);
            for (int frame = 1; frame <= 12; ++frame)
                EXPECT_EQ(PlayerPrefs::GetString("Frame" + std::to_string(frame)), std::string(300, char('a' + frame)));
            PlayerPrefs::Close();
        }
    }
    Log::SetEcho(true);
    // Guards against a test that passes because the rules hardly ever matched.
    EXPECT_GT(injected, 40);  // the faults really happened
}

// A child plays frames that each write a batch of values and report the frame once EndFrame
// returns; it is killed without warning at some point. Every reported frame must be in the file.
TEST_F(PlayerPrefsTest, KilledProcessLosesNoFinishedFrame) {
    // Waits for 40, 110 and 180 reported frames in turn, so the kill falls at different stages of
    // the log's growth.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(dir);
        fs::create_directories(dir);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the writing end is of use to the child.
            close(fds[0]);
            Log::SetEcho(false);
            if (!PlayerPrefs::Open(dir)) _exit(3);
            // A bound the child is not meant to reach: the parent kills it long before.
            for (int frame = 1; frame < 1000000; ++frame) {
                for (int k = 0; k < 20; ++k) {
                    std::string key = "Frame" + std::to_string(frame) + "_" + std::to_string(k);
                    // Differs for each frame and key, as k stays below 100: frame 3 with k = 5
                    // gives 305.
                    PlayerPrefs::SetInt(key, frame * 100 + k);
                }
                // Dividing by 8 is exact in binary, so the value can later be compared with plain
                // equality.
                PlayerPrefs::SetFloat("LastFilled", float(frame) / 8);
                PlayerPrefs::SetString("Last", std::to_string(frame));
                PlayerPrefs::SetInt("SET_LEVEL_NUM", frame);
                PlayerPrefs::EndFrame();
                // Reported only after EndFrame has returned, which makes each number read by the
                // parent a promise that the frame is in the file.
                if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(4);
            }
            _exit(0);
        }
        // With the parent's copy closed, read returns 0 if the child ends early; otherwise it
        // would wait forever.
        close(fds[1]);
        int wanted = 40 + round * 70, last = 0, got;
        while (last < wanted && read(fds[0], &got, sizeof got) == sizeof got) last = got;
        // SIGKILL cannot be caught, so the child gets no chance to close or flush the store.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        // An exit of its own, such as code 3 for a failed open or 4 for a failed report, would
        // mean that no kill was tested.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        ASSERT_GE(last, wanted);

        EXPECT_EQ(ReadRaw("PRAGMA integrity_check"), "ok");
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        int level = PlayerPrefs::GetInt("SET_LEVEL_NUM");
        // May be greater than last: the child goes on finishing frames between its last report
        // read here and the kill.
        EXPECT_GE(level, last);
        // The three values were set in the same frame, so they must agree on its number; a mix
        // would mean half a frame was committed.
        EXPECT_EQ(PlayerPrefs::GetString("Last"), std::to_string(level));
        EXPECT_EQ(PlayerPrefs::GetFloat("LastFilled"), float(level) / 8);
        int missing = 0;
        // Goes up to the frame found in the file, not just the last one reported. The fallback -1
        // cannot pass for a value, as the smallest one is 100.
        for (int frame = 1; frame <= level; ++frame)
            for (int k = 0; k < 20; ++k)
                if (PlayerPrefs::GetInt("Frame" + std::to_string(frame) + "_" + std::to_string(k), -1) !=
                    frame * 100 + k)
                    ++missing;
        EXPECT_EQ(missing, 0);
        // A frame that had not finished left nothing half-written.
        EXPECT_FALSE(PlayerPrefs::HasKey("Frame" + std::to_string(level + 1) + "_0"));
        PlayerPrefs::Close();
        // Checked again because opening and closing the store has worked through the log the
        // killed child left.
        EXPECT_EQ(ReadRaw("PRAGMA integrity_check"), "ok");
    }
}

}  // namespace
}  // namespace cb
