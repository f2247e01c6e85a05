// The SDL code is a module beside the executable: a headless run does without it, a window or the
// GPU loads it from there, and a game without it says so and plays the headless demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/module/SdlModule.h"
#include "tests/app/RunBinary.h"

using namespace e2e;

namespace {

// Standard output and error together.
RunResult ShellAll(const std::string& cmd) { return Shell(cmd + " 2>&1"); }

}  // namespace

TEST(WindowModule, TheExecutableLinksNoSdlAndLoadsTheModuleFromBesideItself) {
    RunResult libs = ShellAll("ldd " + std::string(COLORBOOK_BIN));
    ASSERT_EQ(libs.rc, 0) << libs.out;
    EXPECT_EQ(libs.out.find("libSDL2"), std::string::npos) << libs.out;
    EXPECT_EQ(libs.out.find(cb::kSdlModuleFile), std::string::npos) << libs.out;

    // Asking for the GPU offscreen opens the module in the game itself; whether this machine
    // then has GPU drawing or not, the module loaded.
    TempDir d;
    RunResult gpu = ShellAll(std::string(COLORBOOK_BIN) +
                             " --headless --renderer gpu --frames 2 --size 90x160 --data-dir " + d.path.string());
    EXPECT_EQ(gpu.rc, 0) << gpu.out;
    EXPECT_EQ(gpu.out.find("window module"), std::string::npos) << gpu.out;

    // The tests link the module; opening it again by its path gives the same one.
    std::string error;
    const cb::SdlModuleEntry* entry = cb::OpenSdlModule(error);
    ASSERT_NE(entry, nullptr) << error;
    EXPECT_EQ(entry->abi, cb::kSdlModuleAbi);
}

TEST(WindowModule, WithoutTheModuleTheGameSaysWhereItLookedAndPlaysTheDemo) {
    TempDir d;
    const fs::path copy = d.path / "colorbook";
    fs::copy_file(COLORBOOK_BIN, copy);
    // Not from the working directory either: the module is where the game was started from.
    RunResult r = ShellAll("cd " + fs::path(COLORBOOK_BIN).parent_path().string() + " && " + copy.string() +
                           " --frames 5 --size 90x160 --content " COLORBOOK_CONTENT_DIR " --data-dir " + (d / "data"));
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("the window module is not at " + (d / cb::kSdlModuleFile)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("running the headless demo instead"), std::string::npos) << r.out;
}
