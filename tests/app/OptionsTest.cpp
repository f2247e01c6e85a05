/*
 * Feeds argument lists and bot plans straight to their two parsers, without starting the game, and
 * checks the values that come back. ParseOptions returns the options together with an error text
 * that is empty on success, so the tests look at that text before they trust the options.
 * ParseBotPlan returns an optional list of steps and puts its complaint into a string the caller
 * passes. Both are held to refusing a bad line as a whole, not to guessing at a meaning for it.
 */
#include <gtest/gtest.h>

#include "app/Bot.h"
#include "app/Options.h"

using namespace cb;

// One line with many of the options at once, so a flag that took too many or too few words would
// upset those after it.
TEST(Options, ParsesTheDocumentedLine) {
    auto r =
        ParseOptions({"--headless", "--frames",        "30",      "--dt",      "0.02",        "--seed", "7",
                      "--scene",    "Gameplay",        "--size",  "1080x1920", "--dpi",       "320",    "--data-dir",
                      "/tmp/x",     "--screenshot-at", "5:a.png", "--dump-at", "exit:d.json", "--bot",  "trace,paint"});
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    // frames and dt are dereferenced because they may be absent, which tells a value that was not
    // given from one that was.
    EXPECT_EQ(*o.frames, 30);
    EXPECT_FLOAT_EQ(*o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].frame, 5);
    ASSERT_EQ(o.dumps.size(), 1u);
    // "exit" in place of a frame number is stored as -1, which no real frame can have, since
    // frames count from 1.
    EXPECT_EQ(o.dumps[0].frame, -1);
    EXPECT_EQ(o.bot, "trace,paint");
}

// The first word picks the mode, and the words after it are read by that mode's rules: "prefs set"
// takes a key and a value, while "playtest" has flags of its own.
TEST(Options, SubcommandsAndBadLines) {
    EXPECT_EQ(ParseOptions({"prefs", "dump", "--data-dir", "d"}).options.mode, Options::Mode::PrefsDump);
    auto set = ParseOptions({"prefs", "set", "K", "3", "--data-dir", "d"});
    EXPECT_EQ(set.options.mode, Options::Mode::PrefsSet);
    EXPECT_EQ(set.options.key, "K");
    EXPECT_EQ(set.options.value, "3");
    EXPECT_EQ(ParseOptions({"content", "check"}).options.mode, Options::Mode::ContentCheck);
    auto playtest = ParseOptions(
        {"playtest", "--jobs", "2", "--only", "gallery", "--pictures", "main:3,special:1", "--scribble-seed", "5"});
    ASSERT_EQ(playtest.error, "");
    EXPECT_EQ(playtest.options.mode, Options::Mode::Playtest);
    EXPECT_EQ(playtest.options.jobs, 2);
    EXPECT_EQ(playtest.options.only, "gallery");
    // The list is split at its commas into one entry per picture group. An empty entry, as after
    // the comma in "main:1,", is an error in the list below.
    EXPECT_EQ(playtest.options.sample, (std::vector<std::string>{"main:3", "special:1"}));
    EXPECT_EQ(playtest.options.scribbleSeed, 5u);
    EXPECT_EQ(ParseOptions({"--picture", "gallery:4"}).options.picture, "gallery:4");
    EXPECT_EQ(ParseOptions({"--renderer", "gpu"}).options.renderer, "gpu");

    // Each line has one thing wrong: a value missing, out of range or of the wrong form, an
    // unknown word, or a command without its next word. Zero is refused for frames, dt, size and
    // jobs, because a run cannot work with none of them.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--frames"},
                                               {"--frames", "-3"},
                                               {"--frames", "x"},
                                               {"--size", "540"},
                                               {"--size", "0x0"},
                                               {"--dt", "0"},
                                               {"--screenshot-at", "a.png"},
                                               {"--dump-at", "x:y"},
                                               {"--nope"},
                                               {"prefs"},
                                               {"prefs", "get"},
                                               {"content"},
                                               {"play"},
                                               {"--picture", "main"},
                                               {"--picture", "other:1"},
                                               {"--picture", "main:-1"},
                                               {"--renderer"},
                                               {"--renderer", "vulkan"},
                                               {"playtest", "--jobs", "0"},
                                               {"playtest", "--scribble-seed", "-1"},
                                               {"playtest", "--only", "all"},
                                               {"playtest", "--pictures", "main:1,"},
                                               {"playtest", "now"},
                                               {"--frames", "0"},
                                               // A flag that wants a value does not take the next flag for it.
                                               {"--data-dir", "--headless"},
                                               {"--bot", "--fps"},
                                               {"--input", "--frames", "5"}}) {
        // Only the presence of an error is checked, not its wording. The first word is printed to
        // help find the line that was wrongly accepted.
        EXPECT_NE(ParseOptions(bad).error, "") << bad[0];
    }
}

// A leading dash does not make a word an option when a number follows it. That holds for "-.25"
// too, where the dash is followed by a point and not by a digit.
TEST(Options, NegativeNumbersAreValuesNotOptions) {
    auto set = ParseOptions({"prefs", "set", "GallerySelectedPos", "-5", "--data-dir", "d"});
    ASSERT_EQ(set.error, "");
    EXPECT_EQ(set.options.value, "-5");
    // The value is kept as the text that was typed, not turned into a number and written out
    // again, so it stays "-.25" and does not become "-0.25".
    EXPECT_EQ(ParseOptions({"prefs", "set", "K", "-.25", "--data-dir", "d"}).options.value, "-.25");
    // After "--" everything is a word, even what looks like an option.
    auto text = ParseOptions({"prefs", "set", "--data-dir", "d", "--", "K", "--not-a-flag"});
    ASSERT_EQ(text.error, "");
    EXPECT_EQ(text.options.key, "K");
    EXPECT_EQ(text.options.value, "--not-a-flag");
}

// Covers both sides of the plan parser: how step words turn into steps with their numbers, and
// that one bad word makes the whole plan fail.
TEST(BotPlan, StepsExpandAndBadStepsAreNamed) {
    std::string err;
    auto plan = ParseBotPlan(
        "picture,paint-wrong:2,gallery:3:all,tap:Canvas/SettingsButton,wait:0.5,"
        "scribble:3,area-limit:20",
        err);
    ASSERT_TRUE(plan) << err;
    // Seven words give nine steps, because "picture" stands for three: trace, paint and next.
    // Every later word is therefore found two places further on, such as paint-wrong, the second
    // word, at index 3.
    ASSERT_EQ(plan->size(), 9u);
    EXPECT_TRUE((*plan)[7].scribble);
    EXPECT_EQ((*plan)[7].scribbleSeed, 3u);
    EXPECT_EQ((*plan)[8].kind, BotStep::Kind::AreaLimit);
    EXPECT_FLOAT_EQ((*plan)[8].seconds, 20.0f);
    EXPECT_EQ((*plan)[0].kind, BotStep::Kind::Trace);
    EXPECT_EQ((*plan)[1].kind, BotStep::Kind::Paint);
    EXPECT_EQ((*plan)[2].kind, BotStep::Kind::Next);
    EXPECT_EQ((*plan)[3].wrong, 2);
    EXPECT_EQ((*plan)[4].tile, 3);
    // "all" is stored as -1 areas, so it cannot be mistaken for a real count.
    EXPECT_EQ((*plan)[4].areas, -1);
    EXPECT_EQ((*plan)[5].path, "Canvas/SettingsButton");
    EXPECT_FLOAT_EQ((*plan)[6].seconds, 0.5f);

    // An empty plan is as bad as an unknown step, and so is the empty step after the comma in
    // "trace,". "gallery:3" names a tile but not how many areas to paint, and an area limit of 0
    // would leave no time at all.
    for (const char* bad : {"", "trace,", "fly", "paint-wrong:x", "gallery:3", "gallery:a:2", "tap:", "wait:-1",
                            "scribble:x", "scribble:-2", "area-limit:0"}) {
        EXPECT_FALSE(ParseBotPlan(bad, err)) << bad;
        EXPECT_NE(err.find("bad bot step"), std::string::npos);
    }
}
