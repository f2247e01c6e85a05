// The GPU backend draws what the software rasteriser draws: shipped scenes played by the bot
// headless with each backend (the GPU one through SDL's offscreen driver), screenshots compared
// pixel by pixel within the tolerance of FrameCompare.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "engine/render/Texture.h"
#include "platform/assets/AssetBackends.h"
#include "tests/app/RunBinary.h"
#include "tests/render/FrameCompare.h"

namespace {

using cb::Texture2D;
using namespace cb::testing;

struct Play {
    std::string args;
    std::vector<std::pair<std::string, std::string>> shots;  // frame, name
};

// Tracing, painting mid-way, the completion screen, the settings panel over the play screen,
// the gallery's tiles and a gallery picture being painted.
const std::vector<Play>& Plays() {
    static const std::vector<Play> plays{
        {"--picture main:3 --bot trace,paint,wait:1",
         {{"200", "tracing"}, {"800", "painting"}, {"exit", "completion"}}},
        {"--picture main:3 --bot wait:0.5,tap:Canvas/SettingsButton,wait:0.5", {{"exit", "panel"}}},
        {"--picture main:3 --bot gallery:2:1", {{"40", "gallery"}, {"400", "gallery-painting"}}},
    };
    return plays;
}

struct Frames {
    std::map<std::string, std::shared_ptr<Texture2D>> cpu, gpu;
    std::string failure;
};

Frames& Shots() {
    static Frames f = [] {
        Frames out;
        cb::InstallAssetBackends();
        for (const Play& p : Plays())
            for (const char* renderer : {"cpu", "gpu"}) {
                e2e::TempDir d;
                // Only the frames shot are drawn: the GPU here is Mesa's, on the processor.
                std::string cmd = "--headless --no-draw --renderer " + std::string(renderer) +
                                  " --scene Gameplay --data-dir " + d.path.string() + " " + p.args;
                for (auto& [frame, name] : p.shots) cmd += " --screenshot-at " + frame + ":" + (d / (name + ".png"));
                if (int rc = e2e::Exec(cmd).rc; rc != 0) out.failure += cmd + " exited " + std::to_string(rc) + "\n";
                std::ifstream log(d / "log.txt");
                std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
                if (std::string(renderer) == "gpu" && text.find("Drawing with the GPU offscreen") == std::string::npos)
                    out.failure += "no GPU drawing offscreen for: " + cmd + "\n";
                for (auto& [frame, name] : p.shots)
                    (std::string(renderer) == "gpu" ? out.gpu : out.cpu)[name] =
                        cb::ImageCodec::LoadFile(d / (name + ".png"));
            }
        return out;
    }();
    return f;
}

TEST(BackendComparison, ShippedScenesLookTheSameDrawnByTheGpu) {
    Frames& f = Shots();
    ASSERT_EQ(f.failure, "");
    for (auto& [name, cpu] : f.cpu) {
        SCOPED_TRACE(name);
        auto gpu = f.gpu[name];
        ASSERT_TRUE(cpu && gpu);
        FrameDifference d = CompareFrames(*cpu, *gpu);
        std::printf("%-18s %s\n", name.c_str(), d.Describe().c_str());
        EXPECT_TRUE(WithinTolerance(d)) << d.Describe();
    }
}

// The tolerance lets soft edges differ, not pictures: the GPU's panel with its close button
// gone, or moved by three pixels, fails.
TEST(BackendComparison, AMissingOrMovedElementFails) {
    Frames& f = Shots();
    ASSERT_EQ(f.failure, "");
    auto cpu = f.cpu["panel"], gpu = f.gpu["panel"];
    ASSERT_TRUE(cpu && gpu);

    Texture2D missing = *gpu;  // the red cross of the close button, covered with the dimmed backdrop
    uint32_t backdrop = missing.GetPixel(400, 240);
    for (int y = 262; y < 300; ++y)
        for (int x = 430; x < 470; ++x) missing.SetPixel(x, y, backdrop);
    FrameDifference d = CompareFrames(*cpu, missing);
    EXPECT_FALSE(WithinTolerance(d)) << d.Describe();

    Texture2D moved = *gpu;
    for (int y = 0; y < moved.height; ++y)
        for (int x = moved.width - 1; x >= 0; --x) moved.SetPixel(x, y, gpu->GetPixel(std::max(0, x - 3), y));
    d = CompareFrames(*cpu, moved);
    EXPECT_FALSE(WithinTolerance(d)) << d.Describe();
}

}  // namespace
