// Runs the real binary the way the README and the tools do.
#include <gtest/gtest.h>

#include "tests/app/RunBinary.h"

using namespace e2e;

// Two runs on one folder. The first has to store its starting values and report the start of level
// 1 to three sinks; the second finds that progress and must not report it again.
TEST(EndToEnd, FirstStartStoresProgressAndSendsTheStartEventsOnce) {
    TempDir d;
    std::string base = "--headless --scene Gameplay --frames 30 --data-dir " + d.path.string();
    ASSERT_EQ(Exec(base).rc, 0);

    auto prefs = nlohmann::json::parse(Exec("prefs dump --data-dir " + d.path.string()).out);
    EXPECT_EQ(prefs["CHARACTER_ID"], 0);
    EXPECT_EQ(prefs["SET_LEVEL_NUM"], 1);
    EXPECT_EQ(prefs["MainLevel"], 1);

    auto ev = Events(d);
    EXPECT_EQ(Count(ev, "firebase", "Level_1_Start"), 1);
    EXPECT_EQ(Count(ev, "gameanalytics", "Start_Level_1"), 1);
    int metrica = 0;
    // The params are compared too, because the name GameData alone does not say which level the
    // event is about or that it is a start.
    for (auto& e : ev)
        if (e["sink"] == "appmetrica" && e["name"] == "GameData" && e["params"] == nlohmann::json{{"Level_1", "Start"}})
            ++metrica;
    EXPECT_EQ(metrica, 1);

    // A second run on the same data sends none of them again.
    size_t before = ev.size();
    ASSERT_EQ(Exec(base).rc, 0);
    auto again = Events(d);
    // The journal is read as one list over both runs, so the entries from index before onwards
    // belong to the second one.
    for (size_t i = before; i < again.size(); ++i) {
        EXPECT_NE(again[i]["name"], "Level_1_Start");
        EXPECT_NE(again[i]["name"], "Start_Level_1");
        EXPECT_NE(again[i]["name"], "GameData");
    }

    // The settings file is a sound SQLite database.
    std::ifstream db(d / "prefs.db", std::ios::binary);
    // An SQLite file opens with 16 bytes: 15 characters of text and a closing zero. The comparison
    // takes the 15 and leaves out the zero.
    std::string header(16, '\0');
    db.read(header.data(), 16);
    EXPECT_EQ(header.substr(0, 15), "SQLite format 3");
}

// The level number is set to 0 by hand, below the 1 that a first start stores, and the label still
// has to read as the first level.
TEST(EndToEnd, LevelZeroIsShownAsLevelOne) {
    TempDir d;
    ASSERT_EQ(Exec("prefs set SET_LEVEL_NUM 0 --data-dir " + d.path.string()).rc, 0);
    ASSERT_EQ(Exec("--headless --scene Gameplay --frames 5 --data-dir " + d.path.string() +
                   " --dump-at exit:" + (d / "d.json"))
                  .rc,
              0);
    EXPECT_EQ(TextOf(d / "d.json", "Canvas/LevelText"), "LEVEL 1");
}

TEST(EndToEnd, SampledPicturesLoadWithTheirCaption) {
    // The first and the last of the main sequence, and one between.
    for (int id : {0, 37, 74}) {
        // A new folder for each id, so the log read below holds this picture's run only and no
        // progress carries over.
        TempDir d;
        ASSERT_EQ(Exec("prefs set CHARACTER_ID " + std::to_string(id) + " --data-dir " + d.path.string()).rc, 0);
        ASSERT_EQ(Exec("--headless --scene Gameplay --frames 5 --data-dir " + d.path.string() +
                       " --dump-at exit:" + (d / "d.json"))
                      .rc,
                  0);
        std::string caption = TextOf(d / "d.json", "Canvas/Caption");
        EXPECT_EQ(caption.rfind("Draw ", 0), 0u) << id;
        // "Draw " is five characters long, so a longer caption has a word after it.
        EXPECT_GT(caption.size(), 5u) << id;
        std::ifstream log(d / "log.txt");
        std::stringstream ss;
        ss << log.rdbuf();
        EXPECT_EQ(ss.str().find("Failed to load character"), std::string::npos) << id;
    }
}

TEST(EndToEnd, ContentCheckPassesAndCounts) {
    RunResult r = Exec("content check");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("main pictures 75"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("special pictures 7"), std::string::npos) << r.out;
}

TEST(EndToEnd, ScreenshotsHaveTheAskedSize) {
    TempDir d;
    ASSERT_EQ(Exec("--headless --frames 3 --size 1080x1920 --data-dir " + d.path.string() +
                   " --screenshot-at 3:" + (d / "s.png"))
                  .rc,
              0);
    std::ifstream png(d / "s.png", std::ios::binary);
    unsigned char h[24] = {};
    png.read(reinterpret_cast<char*>(h), 24);
    // PNG stores numbers with the highest byte first. After the 8-byte signature come the first
    // chunk's length and type, 4 bytes each, so the width starts at 16 and the height at 20. A
    // width of 1080 is 00 00 04 38, or 4 * 256 + 56.
    auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    EXPECT_EQ(be32(16), 1080);
    EXPECT_EQ(be32(20), 1920);
}

TEST(EndToEnd, WithoutADisplayTheWindowGivesWayToTheDemo) {
    TempDir d;
    // env -u takes both display variables away from this one command, so neither X11 nor Wayland
    // can be reached. --headless is left out on purpose, since the fallback from the window is
    // what is tested, and 2>&1 brings the error stream into the same pipe.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(COLORBOOK_BIN) + " --frames 30 --data-dir " +
                      d.path.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Called after the pipe has been read to its end, so the program cannot be stuck writing into
    // a full pipe while pclose waits for it.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("running the headless demo instead"), std::string::npos) << out;
}

TEST(EndToEnd, BadCommandLinesExitWithTwo) {
    EXPECT_EQ(Exec("--frames").rc, 2);
    EXPECT_EQ(Exec("--headless --bot fly").rc, 2);
    EXPECT_EQ(Exec("prefs").rc, 2);
}

TEST(EndToEnd, AButtonThatNeedsAVideoSaysNoneIsReady) {
    TempDir d;
    ASSERT_EQ(
        Exec("--headless --scene Gameplay --size 270x480 --bot wait:1.5,tap:Canvas/ForwardButton,wait:0.6 --data-dir " +
             d.path.string() + " --dump-at exit:" + (d / "d.json"))
            .rc,
        0);
    std::ifstream f(d / "d.json");
    auto dump = nlohmann::json::parse(f);
    // Stays -1 when the label is not in the dump, which fails the check below just as an invisible
    // label would.
    float alpha = -1;
    for (auto& o : dump)
        if (o["path"] == "AdsManager/AdsCanvas/VideoNotAvailable/Label") alpha = o["color"][3];
    EXPECT_GT(alpha, 0.4f) << "the notice is fading in";
    // The default of 0 makes a missing level number fail too; only a stored 1 passes.
    EXPECT_EQ(Prefs(d).value("SET_LEVEL_NUM", 0), 1) << "no reward ran";
}
