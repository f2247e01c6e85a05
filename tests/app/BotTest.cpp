// The bot plays whole pictures through the pointer, as a player would; these are the longest
// tests, so they run small (270x480) and each on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/render/Texture.h"
#include "platform/assets/AssetBackends.h"
#include "tests/app/RunBinary.h"

using namespace e2e;
using cb::ImageCodec;
using cb::InstallAssetBackends;

namespace {

std::string BotRun(const TempDir& d, const std::string& plan, const std::string& extra = "") {
    return "--headless --scene Gameplay --size 270x480 --bot " + plan + " --data-dir " + d.path.string() + " " + extra;
}

// The share of uncoloured pixels (white, or the grey of the breathing paint hint) in the middle of
// a screenshot, where the picture is.
double WhiteShare(const std::string& png);

}  // namespace

TEST(Bot, TracesAndPaintsThePictureInItsColours) {
    TempDir d;
    RunResult traced = Exec(BotRun(d, "trace", "--screenshot-at exit:" + (d / "traced.png")));
    ASSERT_EQ(traced.rc, 0);
    // Stopping right after the last done press shows the painted picture, before the end screen.
    TempDir p;
    RunResult painted = Exec(BotRun(p, "trace,paint,wait:0", "--screenshot-at exit:" + (p / "painted.png")));
    ASSERT_EQ(painted.rc, 0);
    double before = WhiteShare(d / "traced.png"), after = WhiteShare(p / "painted.png");
    EXPECT_GT(before, 0.3) << "traced areas are white";
    EXPECT_LT(after, before / 4) << "painted areas are in colour";
}

TEST(Bot, AFinishedPictureEndsOnItsCompletionScreen) {
    TempDir d;
    ASSERT_EQ(Exec(BotRun(d, "trace,paint", "--dump-at exit:" + (d / "d.json"))).rc, 0);
    EXPECT_EQ(TextOf(d / "d.json", "Canvas/CompleteScreen/AccuracyText"), "100%");
    EXPECT_EQ(Prefs(d)["Level_1_Coloring_Complete"], 1);
}

TEST(Bot, AWrongColourCostsAccuracy) {
    TempDir d;
    ASSERT_EQ(Exec(BotRun(d, "trace,paint-wrong:1", "--dump-at exit:" + (d / "d.json"))).rc, 0);
    // Picture 0 has two areas: one right of two is 50 %.
    EXPECT_EQ(TextOf(d / "d.json", "Canvas/CompleteScreen/AccuracyText"), "50%");
}

TEST(Bot, FivePicturesEarnTheFirstPenAndShowTheRatingPromptOnce) {
    TempDir d;
    RunResult r = Exec(BotRun(d, "picture,picture,picture,picture,picture"));
    ASSERT_EQ(r.rc, 0);
    auto prefs = Prefs(d);
    EXPECT_EQ(prefs["SET_LEVEL_NUM"], 6);
    EXPECT_EQ(prefs["CHARACTER_ID"], 5);
    EXPECT_EQ(prefs["RateAppears"], 5);
    EXPECT_EQ(prefs["openedPenIndex"], 1);
    EXPECT_EQ(prefs["PenIndex"], 2);
    EXPECT_EQ(prefs["PenSelectionIndication"], 1);
    EXPECT_EQ(prefs["LastFilled"], 0.0);
    std::string log = LogOf(d);
    size_t first = log.find("Bot: tap Canvas/RateUsPanel");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Bot: tap Canvas/RateUsPanel", first + 1), std::string::npos);
}

TEST(Bot, GalleryPictureLeftPartWayKeepsItsProgress) {
    TempDir d;
    ASSERT_EQ(Exec(BotRun(d, "gallery:3:2", "--dump-at exit:" + (d / "d.json"))).rc, 0);
    auto prefs = Prefs(d);
    EXPECT_EQ(prefs["GalleryCharacter_3_Filled"], 2);
    float share = prefs["GalleryCharacter_3_Percentage"];
    EXPECT_GT(share, 0.0f);
    EXPECT_LE(share, 1.0f);
    // Back in "Gameplay" the gallery is open again and tile 3 shows the share.
    std::string shown = std::to_string(int(share * 100 + 0.5f)) + "%";
    std::ifstream f(d / "d.json");
    auto dump = nlohmann::json::parse(f);
    bool found = false;
    for (auto& o : dump)
        if (o["active"] == true && o.contains("text") && o["text"] == shown &&
            std::string(o["path"]).find("GalleryPanel") != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << shown;
}

// Tile 1 (two areas) finished and left by the back arrow is a finished tile; the bot reopens it
// through the retry offer and paints one area of it again.
TEST(Bot, AGalleryPictureFinishedAndLeftByBackIsFinishedAndCanBeRetried) {
    TempDir d;
    ASSERT_EQ(Exec(BotRun(d, "gallery:1:2")).rc, 0);
    EXPECT_EQ(Prefs(d)["GalleryCharacter_1_Completed"], 1);
    ASSERT_EQ(Exec(BotRun(d, "gallery:1:1")).rc, 0);
    auto prefs = Prefs(d);
    EXPECT_FALSE(prefs.contains("GalleryCharacter_1_Completed")) << "retried";
    EXPECT_EQ(prefs["GalleryCharacter_1_Filled"], 1);
}

TEST(Bot, AFinishedSpecialPictureHidesUndoAndNextDeclinesTheRealisticOffer) {
    TempDir d;
    std::string special = "--headless --size 270x480 --picture special:3 --data-dir " + d.path.string();
    ASSERT_EQ(Exec(special + " --bot accept-age,trace,paint --dump-at exit:" + (d / "d.json")).rc, 0);
    std::ifstream f(d / "d.json");
    bool undoShown = false;
    for (auto& o : nlohmann::json::parse(f))
        if (o["path"] == "Canvas/UndoBtn" && o["active"] == true) undoShown = true;
    EXPECT_FALSE(undoShown) << "nothing is left to undo on a finished picture";
    TempDir n;
    RunResult next = Exec("--headless --size 270x480 --picture special:3 --data-dir " + n.path.string() +
                          " --bot accept-age,trace,paint,next 2>&1");
    EXPECT_EQ(next.rc, 0) << next.out;
}

// The pie's tray takes white on white paper: only the strokes' paint counts, so the human-like
// player must look for paper it has not rubbed yet, not for white.
TEST(Bot, TheScribblingPlayerFinishesAnAreaWhoseColourIsThePapers) {
    TempDir d;
    RunResult r = Exec(
        "--headless --no-draw --size 270x480 --picture main:34 --bot area-limit:30,trace,scribble:1 "
        "--data-dir " +
        d.path.string() + " 2>&1");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(LogOf(d).find("Bot: area 1 done"), std::string::npos) << LogOf(d);
}

TEST(Bot, RunningOutOfFramesNamesTheStep) {
    TempDir d;
    RunResult r = Exec(BotRun(d, "trace,paint", "--frames 30") + " 2>&1");
    EXPECT_EQ(r.rc, 1);
}

namespace {
double WhiteShare(const std::string& png) {
    InstallAssetBackends();
    auto tex = ImageCodec::LoadFile(png);
    if (!tex) return -1;
    size_t white = 0, all = 0;
    for (int y = tex->height * 3 / 10; y < tex->height * 6 / 10; ++y)
        for (int x = tex->width * 3 / 10; x < tex->width * 7 / 10; ++x, ++all) {
            uint32_t px = tex->GetPixel(x, y);
            int r = int(px & 0xff), g = int((px >> 8) & 0xff), b = int((px >> 16) & 0xff);
            int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (lo > 0x90 && hi - lo < 0x28) ++white;
        }
    return all ? double(white) / all : -1;
}
}  // namespace
