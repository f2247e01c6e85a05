/*
 * Checks the pieces between the machine and the game without opening a window: the input script
 * parser, the fitting of a 9:16 game into a window, the machine figures, and then a headless run
 * that joins script, world, UI and screenshot. Script events are kept by frame number and applied
 * to a pointer state that carries over from one frame to the next, which the last test relies on
 * for its press, move and release. That test also needs its calls in order: open the platform,
 * load the script, attach the world, step frames, save, then detach. The machine figures and the
 * log hook are global, so the tests that alter them end by setting them again.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/render/RenderTestUtil.h"

using namespace cb;
using namespace cb::testing;
namespace fs = std::filesystem;

TEST(ScriptedInput, ParsesEventsAndReportsBadLinesByNumber) {
    ScriptedInput in;
    std::vector<std::string> errors;
    in.Parse(
        "# a tap and a drag\n"
        "10 down 100 200\n"
        "\n"
        "12 move 110.5 210\n"
        "12 up\n"
        "x down 1 2\n"       // 6: no frame
        "0 up\n"             // 7: frames start at 1
        "13 down 5\n"        // 8: missing Y
        "14 press 1 2\n"     // 9: unknown
        "15 up 3 4\n"        // 10: up takes no position
        "16 move 1 nan\n"    // 11
        "1e300 up\n"         // 12: beyond any run, and beyond a long long
        "18 down 1e300 0\n"  // 13: beyond any screen, and beyond a float
        "17 down 300 400\r\n",
        errors);
    ASSERT_EQ(in.events().size(), 4u);
    ASSERT_EQ(errors.size(), 8u);
    const char* want[] = {"line 6:", "line 7:", "line 8:", "line 9:", "line 10:", "line 11:", "line 12:", "line 13:"};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the wording after the line number is left free.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(errors[i].rfind(want[i], 0), 0u) << errors[i];
    EXPECT_EQ(in.events()[3].frame, 17);
    EXPECT_FLOAT_EQ(in.events()[1].position.x, 110.5f);

    PointerState p;
    in.Apply(9, p);
    EXPECT_FALSE(p.down || p.held);
    in.Apply(10, p);
    EXPECT_TRUE(p.down && p.held);
    EXPECT_FLOAT_EQ(p.position.y, 200);
    // Frame 11 has no event, so the test clears the press edge itself and goes straight to 12. The
    // held state stays in p, which is what the release then ends.
    p.down = false;
    in.Apply(12, p);  // moved and released in one frame
    EXPECT_TRUE(p.up);
    EXPECT_FALSE(p.held);
    EXPECT_FLOAT_EQ(p.position.x, 110.5f);
}

TEST(ScriptedInput, AMissingFileIsReportedNotFatal) {
    ScriptedInput in;
    std::vector<std::string> errors;
    EXPECT_FALSE(in.LoadFile("/nonexistent/input.txt", errors));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(in.LoadFile(fs::temp_directory_path().string(), errors));  // a folder reads as nothing
    // The count goes from 1 to 2 because LoadFile adds to the caller's list and leaves earlier
    // errors in place.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(in.empty());
}

TEST(Letterbox, KeepsTheGameShapeAndMapsPointsBackIntoGamePixels) {
    struct Case {
        int dw, dh;
        Letterbox want;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1080, 1920, {0, 0, 1080, 1920}},   // high-density window: full pixel size
        {1920, 1080, {656, 0, 607, 1080}},  // landscape: bars left and right
        {540, 1200, {0, 120, 540, 960}},    // tall: bars top and bottom
    };
    for (auto& c : cases) {
        // For 1920x1080 the width is 1080 * 9 / 16 = 607.5, cut to 607. The 1313 pixels left over
        // halve to 656, so the right bar is one pixel wider than the left.
        Letterbox l = Letterbox::Fit(c.dw, c.dh, 9, 16);
        EXPECT_EQ(l.x, c.want.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(l.y, c.want.y);
        EXPECT_EQ(l.w, c.want.w);
        EXPECT_EQ(l.h, c.want.h);
    }
    Letterbox l = Letterbox::Fit(1920, 1080, 9, 16);
    Vec2 g;
    EXPECT_FALSE(l.ToGame({100, 500}, g));  // on the left bar
    // The picture ends at 656 + 607 = 1263, so 1300 lies on the right bar.
    EXPECT_FALSE(l.ToGame({1300, 500}, g));
    ASSERT_TRUE(l.ToGame({656 + 300, 540}, g));
    EXPECT_FLOAT_EQ(g.x, 300);
    EXPECT_FLOAT_EQ(g.y, 540);
}

TEST(SystemInfo, ReadsTheMachineAndTakesOverrides) {
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    // Read before the override hides it, so that the last line can hand the same figure back.
    int mhz = SystemInfo::processorFrequency();
    SystemInfo::Override(4, 2048, 2500);
    EXPECT_EQ(SystemInfo::processorCount(), 4);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);
    EXPECT_EQ(SystemInfo::processorFrequency(), 2500);
    SystemInfo::Override(int(std::thread::hardware_concurrency()), std::nullopt, mhz);
}

// The whole headless path: scripted taps reach a button, the frame is drawn at --size and saved.
TEST(HeadlessPlatform, ScriptedTapPressesAButtonAndTheScreenshotHasTheSize) {
    fs::path dir = fs::temp_directory_path() / ("cb_headless_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "input.txt");
        f << "2 down 10 10\n3 up\nbad line\n4 down 54 96\n5 move 60 100\n6 up\n";
    }
    std::vector<std::string> logged;
    Log::SetHook([&](std::string_view l) { logged.emplace_back(l); });

    auto platform = CreateHeadlessPlatform();
    PlatformConfig cfg;
    cfg.width = 108;
    cfg.height = 192;
    std::string err;
    ASSERT_TRUE(platform->Open(cfg, err)) << err;
    EXPECT_TRUE(platform->LoadInputScript((dir / "input.txt").string()));
    {
        World world;
        world.MakeCurrent();
        platform->Attach(world);
        auto* cam = world.CreateObject("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = Color(0, 0, 1, 1);
        GameObject* c = world.CreateObject("Canvas");
        c->AddComponent<Canvas>();
        GameObject* b = world.CreateObject("Button", c);
        auto* img = b->AddComponent<Image>();
        img->color = Color(1, 0, 0, 1);
        b->GetComponent<RectTransform>()->sizeDelta = {200, 200};  // canvas units: 40 pixels here
        int clicks = 0;
        b->AddComponent<Button>()->AddListener([&] { ++clicks; });
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // Pumping comes before the step so that the world sees this frame's pointer. The
                // n-th turn of this loop plays the script's frame n, counted on across calls: 1 to
                // 3, then 4 and 5, then 6 and 7.
                platform->PumpEvents(world);
                world.Step(platform->FrameTime(1.0f / 60));
                platform->Present();
            }
        };
        frames(3);  // a tap beside the button
        EXPECT_EQ(clicks, 0);
        frames(2);  // pressed: the button shows its pressed tint
        EXPECT_TRUE(world.input.pointer.held);
        EXPECT_FLOAT_EQ(world.input.pointer.position.x, 60);
        EXPECT_TRUE(PixelIs(platform->frame(), 54, 96, {199, 0, 0, 255}, 2));
        // Frame 6 releases over the button and makes the click; by frame 7 the tint is gone and
        // the plain red is back.
        frames(2);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(platform->frame().width, 108);
        EXPECT_EQ(platform->frame().height, 192);
        EXPECT_TRUE(PixelIs(platform->frame(), 54, 96, kRed));
        ASSERT_TRUE(platform->SaveScreenshot((dir / "shot.png").string()));
        // The world dies at the end of this block while the platform lives on, so they are parted
        // first.
        platform->Detach();
    }
    auto png = ImageCodec::LoadFile((dir / "shot.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 108);
    EXPECT_EQ(png->height, 192);
    EXPECT_TRUE(PixelIs(*png, 2, 2, kBlue));
    // The hook holds a reference to the local list, so it is taken off while that list still
    // exists.
    Log::SetHook(nullptr);
    bool reported = false;
    for (auto& l : logged) reported |= l.find("line 3") != std::string::npos;
    EXPECT_TRUE(reported);
    fs::remove_all(dir);
}
