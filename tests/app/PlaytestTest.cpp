// The playtest plays pictures in child processes of the real binary, with both players, and
// says which cannot be finished.
#include <gtest/gtest.h>

#include "tests/app/RunBinary.h"

using namespace e2e;

TEST(Playtest, FinishesASmallSampleWithBothPlayersAndPrintsTheTable) {
    RunResult r = Exec("playtest --jobs 2 --pictures main:0,main:5,gallery:0");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* line : {"main:0      2     ", "main:5      2     ", "gallery:0   2     "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("every picture was finished by both players"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("human: 6 areas done"), std::string::npos) << r.out;
}

TEST(Playtest, APictureNotFinishedInTimeFailsTheRun) {
    // Half a second is too short for any area that needs paint.
    RunResult r = Exec("playtest --jobs 2 --pictures main:0 --area-limit 0.5");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("FAILED bot: the done button never showed on area 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 of 1 pictures cannot be finished"), std::string::npos) << r.out;
}

TEST(Playtest, AChildThatLeavesNoReportFailsItsPictureNotThePlaytest) {
    // An empty content folder: the children give up before any report is written.
    TempDir content;
    RunResult r = Exec("playtest --jobs 2 --pictures main:0 --content " + content.path.string());
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("FAILED bot: no report (exit 1); human: no report (exit 1);"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 of 1 pictures cannot be finished"), std::string::npos) << r.out;
}
