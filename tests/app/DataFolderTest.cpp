// The command line and the data folder as a player or a script meets them: one game per folder,
// odd stored values, bytes that are not UTF-8, and every failure saying so with a non-zero exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/RunBinary.h"
#include "tests/prefs/FaultVfs.h"

namespace e2e {
namespace {

// The leading space lets the result follow any argument directly, as in "prefs dump" + Dir(d). The
// path goes in unquoted, as one plain word.
std::string Dir(const TempDir& d) { return " --data-dir " + d.path.string(); }

// A game running in the background until the test ends.
struct BackgroundGame {
    // -1 stands for no child to end. A failed fork leaves the same value, so the destructor and
    // the ASSERT_GT in the test treat both alike.
    pid_t pid = -1;
    explicit BackgroundGame(const TempDir& d) {
        // fork returns twice: 0 in the child, which goes on to become the game, and the child's id
        // in the parent, which goes back to the test.
        pid = fork();
        if (pid == 0) {
            std::string dir = d.path.string();
            int null = ::open("/dev/null", O_WRONLY);
            // The game's output goes to /dev/null, so its lines do not mix with the test's own
            // while both run.
            dup2(null, 1);
            dup2(null, 2);
            // The frame count is far more than the test waits for, so the game is still playing
            // when the other commands meet it. The null pointer ends the argument list, and the
            // cast gives the variadic call the pointer type it reads.
            execl(COLORBOOK_BIN, COLORBOOK_BIN, "--headless", "--scene", "Gameplay", "--frames", "100000000",
                  "--data-dir", dir.c_str(), (char*)nullptr);
            // Reached only when execl fails. _exit leaves at once, without running the exit
            // handlers or flushing the buffers copied from the test process; returning instead
            // would let a second copy of the test run on.
            _exit(127);
        }
    }
    ~BackgroundGame() {
        // kill reads 0 as the caller's process group and -1 as every process it may signal, so
        // neither value may get past this line.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        // Waits until the process is really gone. In the test the game is declared after its
        // TempDir and so is destroyed before it, which means nothing writes there any more when
        // the folder goes.
        waitpid(pid, nullptr, 0);
    }
};

// One folder, met by a second game, a reader and a writer while the first game plays, then by the
// writer again after it is killed. Reading passes throughout; the second game and the write are
// refused until the first process has ended.
TEST(DataFolder, OneGamePerFolderAndNoSettingsChangedUnderIt) {
    TempDir d;
    BackgroundGame game(d);
    ASSERT_GT(game.pid, 0);
    // Running once its first frames have stored the picture id.
    RunResult got{1, ""};
    // "prefs get" exits non-zero while the key has no stored value, so success is the sign that
    // the game is up. With 200 tries 50 ms apart the sleeps alone allow 10 seconds before the test
    // gives up.
    for (int i = 0; i < 200 && got.rc != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = Exec("prefs get CHARACTER_ID" + Dir(d));
    }
    ASSERT_EQ(got.rc, 0) << "the game did not start";
    EXPECT_EQ(got.out, "0\n");  // reading is fine while it plays

    RunResult second = ExecAll("--headless --scene Gameplay --frames 5" + Dir(d));
    EXPECT_EQ(second.rc, 1);
    EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
    RunResult set = ExecAll("prefs set SET_LEVEL_NUM 9" + Dir(d));
    EXPECT_EQ(set.rc, 1);
    EXPECT_NE(set.out.find("the game is running"), std::string::npos) << set.out;
    // The running game's log was not wiped by the refused one.
    EXPECT_FALSE(LogOf(d).empty());

    // SIGKILL cannot be caught, so no cleanup code of the game runs and the lock has to fall with
    // the process itself. The waitpid after it makes sure the process has ended before the next
    // write is tried.
    kill(game.pid, SIGKILL);
    waitpid(game.pid, nullptr, 0);
    // The process has been reaped and its id may be given to another one, so the destructor must
    // not signal it again.
    game.pid = -1;
    // The lock goes with the process, however it ended.
    EXPECT_EQ(Exec("prefs set SET_LEVEL_NUM 9" + Dir(d)).rc, 0);
    EXPECT_EQ(Exec("prefs get SET_LEVEL_NUM" + Dir(d)).out, "9\n");
}

TEST(DataFolder, StoredBytesThatAreNotUtf8AreReplacedInEveryDump) {
    TempDir d;
    cb::Log::SetEcho(false);
    ASSERT_TRUE(cb::PlayerPrefs::Open(d.path.string()));
    // 0xff occurs nowhere in UTF-8, and 0xe9 opens a three-byte sequence that the end of the
    // string cuts short. The key and the value therefore each hold one bad byte.
    cb::PlayerPrefs::SetString("Name\xff", "caf\xe9");
    cb::PlayerPrefs::SetInt("SET_LEVEL_NUM", 3);
    // Closed before the binary starts on the same folder, so the dump comes from what was stored
    // and not from a store still open here.
    cb::PlayerPrefs::Close();
    cb::Log::SetEcho(true);

    RunResult dump = Exec("prefs dump" + Dir(d));
    ASSERT_EQ(dump.rc, 0);
    auto j = nlohmann::json::parse(dump.out);  // valid JSON, valid UTF-8
    // The replacement character U+FFFD is the three bytes ef bf bd in UTF-8. One bad byte gives
    // one of them, in the key as well as in the value.
    EXPECT_EQ(j["Name\xef\xbf\xbd"], "caf\xef\xbf\xbd");
    EXPECT_EQ(j["SET_LEVEL_NUM"], 3);
    // The lookup takes the key's raw byte as it was stored; the replacement touches only what is
    // printed.
    RunResult get = Exec("prefs get Name\xff" + Dir(d));
    EXPECT_EQ(get.rc, 0);
    EXPECT_EQ(get.out, "\"caf\xef\xbf\xbd\"\n");

    // The scene dump: a caption word that is not UTF-8, from a content folder that differs from
    // the shipped one only in its words.
    TempDir content;
    fs::path shipped = COLORBOOK_CONTENT_DIR;
    // Everything but Categories is linked to the shipped content, so only that folder has to be
    // built by hand and nothing is written into the shipped one.
    for (auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "Categories")
            fs::create_directory_symlink(e.path(), content.path / e.path().filename());
    // This also makes the Categories folder itself, which the links in the next loop need as their
    // parent.
    fs::create_directories(content.path / "Categories/TestFolder/Words");
    for (const char* c : {"0", "1", "2"})
        fs::create_directory_symlink(shipped / "Categories" / c, content.path / "Categories" / c);
    // The hex escape ends at the g, which is not a hex digit, so the word is E, g, 0xff, g. The
    // stream is a temporary that closes at the end of the statement, so the file is complete
    // before the game reads it.
    std::ofstream(content / "Categories/TestFolder/Words/words.txt") << "Eg\xffg\nDrop\n";
    RunResult run = ExecAll("--headless --scene Gameplay --frames 5 --content " + content.path.string() + Dir(d) +
                            " --dump-at exit:" + (d / "scene.json"));
    ASSERT_EQ(run.rc, 0) << run.out;
    // No picture id is stored in this folder, so the game begins at picture 0 and takes the first
    // line of words.txt.
    EXPECT_EQ(TextOf(d / "scene.json", "Canvas/Caption"), "Draw Eg\xef\xbf\xbdg");
}

// The prefs commands in-process, on a store that the fault file system makes read-only, as on a
// read-only folder or medium: reads still show what is stored, a write says it did not happen.
TEST(DataFolder, PrefsCommandsOnAReadOnlyStoreReadAndRefuseToPretend) {
    TempDir d;
    cb::Log::SetEcho(false);
    ASSERT_TRUE(cb::PlayerPrefs::Open(d.path.string()));
    cb::PlayerPrefs::SetInt("SET_LEVEL_NUM", 4);
    cb::PlayerPrefs::Close();
    // Calls the program's entry in this process, where the fault file system is in force, and
    // hands back both output streams apart from each other. The argv pointers are taken only after
    // the last insert, because a growing vector would move the strings they point into.
    auto run = [&](std::vector<std::string> args, std::string& out, std::string& err) {
        args.insert(args.begin(), "colorbook");
        args.insert(args.end(), {"--data-dir", d.path.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int rc = cb::RunApp(int(argv.size()), argv.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return rc;
    };
    std::string out, err;
    {
        // In force only within this block, so the last read below goes through the ordinary file
        // system and shows that the refused 9 left the 4 in place.
        cb::test::FaultVfs vfs;
        vfs.SetReadOnly(true);
        EXPECT_EQ(run({"prefs", "dump"}, out, err), 0) << err;
        EXPECT_EQ(out, "{\"SET_LEVEL_NUM\":4}\n");
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
        EXPECT_EQ(run({"prefs", "get", "SET_LEVEL_NUM"}, out, err), 0) << err;
        EXPECT_EQ(out, "4\n");
        EXPECT_EQ(run({"prefs", "set", "SET_LEVEL_NUM", "9"}, out, err), 1);
        EXPECT_NE(err.find("was not stored"), std::string::npos) << err;
    }
    EXPECT_EQ(run({"prefs", "get", "SET_LEVEL_NUM"}, out, err), 0);
    EXPECT_EQ(out, "4\n");
    cb::Log::SetEcho(true);
}

TEST(DataFolder, AStoredPictureIdOutsideTheMainPicturesIsBroughtBack) {
    // The main pictures run from 0 to 74, so these are one below the range, one above it, and the
    // largest 32-bit integer.
    for (const char* id : {"-1", "75", "2147483647"}) {
        SCOPED_TRACE(id);
        TempDir d;
        ASSERT_EQ(Exec("prefs set CHARACTER_ID " + std::string(id) + Dir(d)).rc, 0);
        ASSERT_EQ(Exec("--headless --scene Gameplay --frames 5" + Dir(d) + " --dump-at exit:" + (d / "d.json")).rc, 0);
        // rfind with position 0 can match only at the start, so it gives 0 for a caption that
        // begins with "Draw " and npos for any other.
        EXPECT_EQ(TextOf(d / "d.json", "Canvas/Caption").rfind("Draw ", 0), 0u);
        // The correction is stored as well as shown: the folder holds 0 after the run, not the id
        // that was set.
        EXPECT_EQ(Exec("prefs get CHARACTER_ID" + Dir(d)).out, "0\n");
        EXPECT_NE(LogOf(d).find("is not a main picture"), std::string::npos);
    }
}

TEST(CommandLine, PrefsSetTakesNegativeNumbersAndSaysWhatItStored) {
    TempDir d;
    struct Case {
        const char* args;
        // What "prefs get" prints: numbers come bare and strings in quotes. The "-7" set with
        // --type string thus differs from a number -7.
        const char* stored;
    } cases[] = {{"GallerySelectedPos -5", "-5"},
                 {"LastFilled -0.25", "-0.25"},
                 {"Name -7 --type string", "\"-7\""},
                 {"Name2 -- --dash", "\"--dash\""},
                 {"Big 2147483647", "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The folder goes in before the case's words, because after a "--" everything counts as a
        // word and a later --data-dir would no longer be an option.
        ASSERT_EQ(Exec("prefs set" + Dir(d) + " " + c.args).rc, 0);
        // The key is the part before the first space: "LastFilled -0.25" gives LastFilled.
        std::string key = std::string(c.args).substr(0, std::string(c.args).find(' '));
        EXPECT_EQ(Exec("prefs get " + key + Dir(d)).out, std::string(c.stored) + "\n");
    }
}

TEST(CommandLine, EveryFailureExitsNonZeroWithAMessage) {
    TempDir d;
    // An ordinary file, which the last case passes as its data folder to see that refused.
    std::ofstream(d / "input.txt") << "1 down 10 10\n";
    struct Case {
        std::string args;
        int rc;
        const char* says;
    } cases[] = {
        {"--headless --frames 0", 2, "--frames"},
        {"--data-dir --headless --frames 5", 2, "--data-dir"},
        {"--headless --bot --fps", 2, "--bot"},
        {"--headless --frames 5 --content /nonexistent" + Dir(d), 1, "no game content"},
        {"--headless --frames 5 --input " + d.path.string() + Dir(d), 1, "is a folder"},
        {"--headless --frames 5 --input " + (d / "missing.txt") + Dir(d), 1, "cannot read the input script"},
        {"--headless --frames 5 --screenshot-at 2:/nonexistent/s.png" + Dir(d), 1, "cannot write /nonexistent/s.png"},
        {"--headless --frames 5 --dump-at exit:" + d.path.string() + Dir(d), 1, "it is a folder"},
        // A full disk while writing.
        {"--headless --frames 5 --dump-at exit:/dev/full" + Dir(d), 1, "could not be written"},
        {"--headless --frames 5 --screenshot-at 3:/dev/full" + Dir(d), 1, "could not be written"},
        {"prefs set SET_LEVEL_NUM 99999999999 --type int" + Dir(d), 2, "not a 32-bit integer"},
        {"prefs set LastFilled 1e999 --type float" + Dir(d), 2, "not a finite number"},
        {"prefs get Missing" + Dir(d), 1, "no stored value"},
        {"prefs dump --data-dir " + (d / "input.txt"), 1, "cannot use the data folder"},
    };
    // The codes tell two kinds of failure apart: 2 for a command line that cannot be accepted,
    // such as a missing or out-of-range value, and 1 for a well-formed one whose work failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = ExecAll(c.args);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace e2e
