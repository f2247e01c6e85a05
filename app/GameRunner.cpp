#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAssets.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/services/AnalyticsJournals.h"
#include "scenes/GameScenes.h"

namespace fs = std::filesystem;

namespace cb {
namespace {

bool WriteDump(World& world, const std::string& path) {
    std::ofstream f(path);
    if (!f) {
        Log::Error("Cannot write the scene dump " + path);
        return false;
    }
    f << world.Dump().dump(1) << "\n";
    return bool(f);
}

// The objects that live for the whole run, whatever scene is loaded.
void CreateSurvivors(World& world) {
    World::BuildScope scope(world);
    GameObject* analytics = world.CreateObject("Analytics");
    analytics->AddComponent<InitializeFirebase_CB>();
    analytics->AddComponent<GameAnalyticsHandler>();
    world.DontDestroyOnLoad(analytics);
}

struct RunPlan {
    long long frames = 0;  // 0: until the window closes
    std::vector<FrameFile> screenshots;
};

}  // namespace

int RunGame(const Options& opts) {
    Options o = opts;
    Log::OpenFile((fs::path(o.dataDir) / "log.txt").string());
    Resources::SetRoot(o.contentDir);
    Random::Seed(o.seed);
    SystemInfo::Override(o.deviceCores, o.deviceMemoryMb, o.deviceCpuMhz);
    InstallSdlAssetBackends();
    RegisterRenderLoaders();

    PlatformConfig cfg;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.sizeGiven = o.sizeGiven;
    cfg.dpi = o.dpi.value_or(0);
    cfg.headless = o.headless;
    std::unique_ptr<Platform> platform = o.headless ? CreateHeadlessPlatform() : CreateSdlPlatform();
    std::string err;
    bool demo = false;
    if (!platform->Open(cfg, err)) {
        if (o.headless) {
            std::fprintf(stderr, "colorbook: %s\n", err.c_str());
            return 1;
        }
        // No display: say so once and show what the game does without one.
        std::fprintf(stderr, "colorbook: no display (%s); running the headless demo instead\n", err.c_str());
        cfg.headless = true;
        platform = CreateHeadlessPlatform();
        if (!platform->Open(cfg, err)) {
            std::fprintf(stderr, "colorbook: %s\n", err.c_str());
            return 1;
        }
        demo = true;
    }
    if (!o.inputFile.empty() && !platform->LoadInputScript(o.inputFile)) {
        std::fprintf(stderr, "colorbook: cannot read the input script %s\n", o.inputFile.c_str());
        return 1;
    }

    if (!PlayerPrefs::Open(o.dataDir)) Log::Warning("Stored settings live in memory for this run");
    AnalyticsJournals::Install(o.dataDir);

    RunPlan plan;
    plan.screenshots = o.screenshots;
    if (o.frames) plan.frames = *o.frames;
    else if (platform->isHeadless()) plan.frames = 600;
    if (demo) {
        for (long long f : {60LL, 240LL, 420LL, 600LL}) {
            std::string path = (fs::path(o.dataDir) / ("demo-frame-" + std::to_string(f) + ".png")).string();
            plan.screenshots.push_back({f, path});
        }
    }

    int rc = 0;
    {
        World world;
        world.MakeCurrent();
        RegisterGameScenes(world);
        std::string scene = o.scene.empty() ? "Gameplay" : o.scene;
        if (!world.HasScene(scene)) {
            std::fprintf(stderr, "colorbook: no scene named %s\n", scene.c_str());
            rc = 2;
        } else {
            ThreadDispatcher::Initialize();
            CreateSurvivors(world);
            platform->Attach(world);
            world.LoadSceneNow(scene);
            float dt = o.dt.value_or(1.0f / 60);
            for (long long f = 1; plan.frames == 0 || f <= plan.frames; ++f) {
                platform->PumpEvents(world);
                if (world.input.quitRequested) break;
                world.Step(platform->FrameTime(dt));
                platform->Present();
                bool last = plan.frames != 0 && f == plan.frames;
                for (auto& s : plan.screenshots) {
                    if (s.frame != f && !(s.frame < 0 && last)) continue;
                    if (platform->SaveScreenshot(s.path)) {
                        if (demo) std::printf("wrote %s\n", s.path.c_str());
                    } else {
                        Log::Error("Cannot write the screenshot " + s.path);
                    }
                }
                for (auto& d : o.dumps)
                    if (d.frame == f || (d.frame < 0 && last)) WriteDump(world, d.path);
            }
            PlayerPrefs::Save();
            platform->Detach();
        }
    }
    AnalyticsJournals::Uninstall();
    PlayerPrefs::Close();
    Log::OpenFile("");
    return rc;
}

}  // namespace cb
