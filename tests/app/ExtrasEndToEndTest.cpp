// What a video earns, played by the bot on the real binary with the simulated ad networks: the
// special level and its realistic reveal from a fresh start, the skip from the last picture, and
// the paid buttons when no network has a video.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/RunBinary.h"

using namespace e2e;

namespace {

std::string Play(const TempDir& d, const std::string& plan, const std::string& extra = "") {
    return "--headless --scene Gameplay --no-draw --size 270x480 --frames 40000 --bot " + plan + " --data-dir " +
           d.path.string() + " " + extra;
}

// Positions of the first firebase event of each name, in journal order (-1: absent).
std::vector<long> Order(const std::vector<nlohmann::json>& ev, const std::vector<std::string>& names) {
    std::vector<long> at;
    for (const std::string& n : names) {
        long pos = -1;
        for (size_t i = 0; i < ev.size(); ++i)
            if (ev[i]["sink"] == "firebase" && ev[i]["name"] == n) {
                pos = long(i);
                break;
            }
        at.push_back(pos);
    }
    return at;
}

}  // namespace

TEST(ExtrasEndToEnd, FourPicturesThenTheSpecialLevelAndItsRealisticRevealEndOnTheRealisticEndScreen) {
    TempDir d;
    RunResult r = Exec(Play(d, "picture,picture,picture,picture,special,realistic",
                            "--screenshot-at exit:" + (d / "end.png") + " --dump-at exit:" + (d / "end.json")));
    ASSERT_EQ(r.rc, 0) << LogOf(d);
    auto prefs = Prefs(d);
    EXPECT_EQ(prefs["SpecialLevel"], 1);
    EXPECT_EQ(prefs["SpecialLevelEnter"], 1);
    auto ev = Events(d);
    const std::vector<std::string> names{"SL_1_PanelShow",        "SL_1_ColorIt_Tap", "SL_1_Start",
                                         "SL_1_Glow_ColorIt_Tap", "SL_1_Glow_Start",  "SL_1_Glow_Complete"};
    for (const std::string& n : names) EXPECT_EQ(Count(ev, "firebase", n), 1) << n;
    std::vector<long> at = Order(ev, names);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << names[i - 1] << " before " << names[i];
    // Two videos were shown: one before the special picture, one before the reveal.
    int shown = 0;
    for (auto& e : ev) shown += e["sink"] == "firebase" && e["name"].get<std::string>().rfind("ShowReward", 0) == 0;
    EXPECT_EQ(shown, 2);
    EXPECT_GE(Count(ev, "firebase", "ad_impression"), 2);
    std::ifstream png(d / "end.png", std::ios::binary);
    EXPECT_TRUE(png.good());
    std::ifstream dump(d / "end.json");
    auto j = nlohmann::json::parse(dump);
    bool screen = false;
    for (auto& o : j)
        if (o["path"] == "Canvas/CompleteScreen") screen = o["active"];
    EXPECT_TRUE(screen) << "the realistic end screen shows";
}

TEST(ExtrasEndToEnd, SkipFromTheLastPictureLandsOnTheFirstWithItsFlags) {
    TempDir d;
    ASSERT_EQ(Exec("prefs set CHARACTER_ID 73 --data-dir " + d.path.string()).rc, 0);
    ASSERT_EQ(Exec(Play(d, "skip", "--dump-at exit:" + (d / "end.json"))).rc, 0) << LogOf(d);
    auto prefs = Prefs(d);
    EXPECT_EQ(prefs["CHARACTER_ID"], 0);
    EXPECT_EQ(prefs["SET_LEVEL_NUM"], 2);
    EXPECT_EQ(prefs["ForwardPressed"], 1);
    EXPECT_EQ(prefs["ShowRewardedVideo"], 1);
    EXPECT_FLOAT_EQ(prefs["LastFilled"].get<float>(), 0.2f);
    // The skip stores CanEnter 1. The next screen locks the forward button for a minute and clears
    // it, unless it is the first screen since the ads started (CameFromSplash), which does not.
    bool locked = false;
    std::ifstream dump(d / "end.json");
    for (auto& o : nlohmann::json::parse(dump))
        if (o["path"] == "Canvas/ForwardButton") locked = !o["interactable"].get<bool>();
    EXPECT_EQ(prefs["CanEnter"], locked ? 0 : 1);
    EXPECT_EQ(prefs["CameFromSplash"], 0);
    EXPECT_EQ(Count(Events(d), "firebase", "Level_74_Skipped"), 1);
}

TEST(ExtrasEndToEnd, WithoutAVideoTheForwardButtonShowsTheNoticeAndStoresNothing) {
    // The same run twice, once pressing the forward button once both networks have tried to load.
    TempDir idle, pressed;
    for (const TempDir* d : {&idle, &pressed}) {
        std::ofstream ads(*d / "ads.json");
        ads << R"({"admob": {"fillRate": 0}, "max": {"fillRate": 0}})";
    }
    ASSERT_EQ(Exec(Play(idle, "wait:25,wait:1.1")).rc, 0);
    ASSERT_EQ(
        Exec(Play(pressed, "wait:25,tap:Canvas/ForwardButton,wait:0.6", "--dump-at exit:" + (pressed / "end.json"))).rc,
        0);
    float alpha = -1;
    std::ifstream dump(pressed / "end.json");
    for (auto& o : nlohmann::json::parse(dump))
        if (o["path"] == "AdsManager/AdsCanvas/VideoNotAvailable/Label") alpha = o["color"][3];
    EXPECT_GT(alpha, 0.4f) << "the notice shows";
    EXPECT_EQ(Prefs(pressed), Prefs(idle));
    EXPECT_EQ(Count(Events(pressed), "firebase", "Level_1_Skip_Tap"), 1);
    EXPECT_TRUE(LogOf(pressed).find("Level_1_Skipped") == std::string::npos);
}

TEST(ExtrasEndToEnd, TheEraserAndThePenClaimPayOutAfterTheirVideos) {
    // Picture 10 has stray lines; its erasing runs before the completion screen opens.
    TempDir eraser;
    ASSERT_EQ(Exec("prefs set CHARACTER_ID 10 --data-dir " + eraser.path.string()).rc, 0);
    ASSERT_EQ(Exec(Play(eraser, "trace,paint,eraser")).rc, 0) << LogOf(eraser);
    long start = -1, complete = -1;
    for (auto& e : Events(eraser)) {
        if (e["name"] == "Eraser_Panel_Start") start = e["frame"];
        if (e["name"] == "Level_11_Coloring_Complete") complete = e["frame"];
    }
    ASSERT_GE(start, 0);
    EXPECT_GT(complete, start + 60) << "a second or more of erasing first";

    // A full bar's pen, claimed through the video: the first earnable pen.
    TempDir pen;
    ASSERT_EQ(Exec("prefs set LastFilled 0.8 --type float --data-dir " + pen.path.string()).rc, 0);
    ASSERT_EQ(Exec(Play(pen, "trace,paint,claim-pen")).rc, 0) << LogOf(pen);
    auto prefs = Prefs(pen);
    EXPECT_EQ(prefs["PlayerOpenedPenFromBar_1"], 1);
    EXPECT_EQ(prefs["SelectedPenIndex"], 1);
    EXPECT_EQ(prefs["openedPenIndex"], 1);
    EXPECT_EQ(prefs["PenIndex"], 2);
    EXPECT_EQ(prefs["LastFilled"], 0.0);
    EXPECT_EQ(prefs["CHARACTER_ID"], 1);
    EXPECT_EQ(Count(Events(pen), "firebase", "Pen_2_Unlock"), 1);
}
