#include "app/GameRunner.h"

#include "app/Bot.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "game/flow/LevelManager.h"
#include "game/fx/FPSDisplay.h"
#include "game/fx/SoundManager.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/GameSettings.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"
#include "game/services/device/DeviceInfo.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAssets.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/services/AnalyticsJournals.h"
#include "platform/services/BrowserOpenerDesktop.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/SimAdNetworks.h"
#include "platform/services/SimulatedConsent.h"
#include "platform/services/StoreReviewDesktop.h"
#include "platform/services/VibrationDesktop.h"
#include "scenes/AdsFacade.h"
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
    // Object names and texts come from content and stored values: bytes that are not UTF-8 come
    // out as U+FFFD rather than stopping the run.
    f << world.Dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    f.flush();
    if (!f) Log::Error("Cannot write the scene dump " + path);
    return bool(f);
}

// The objects that live for the whole run, whatever scene is loaded.
void CreateSurvivors(World& world, bool fps) {
    World::BuildScope scope(world);
    GameObject* analytics = world.CreateObject("Analytics");
    analytics->AddComponent<InitializeFirebase_CB>();
    analytics->AddComponent<GameAnalyticsHandler>();
    world.DontDestroyOnLoad(analytics);

    // The sound manager, with its clips by role: music, button click, colour picked, segment
    // done, area done, end screen.
    GameObject* sound = world.CreateObject("SoundManager");
    auto* manager = sound->AddComponent<SoundManager>();
    for (const char* clip : {"Music", "ButtonClick", "ColorPick", "SegmentComplete", "AreaComplete", "EndScreen"}) {
        std::string path = names::Sound(clip);
        auto loaded = Resources::FindFile(path, {".wav"}).empty() ? nullptr : Resources::Load<AudioClip>(path);
        if (!loaded) Log::Error("Missing sound " + path);
        manager->audioClips.push_back(loaded);
    }
    world.DontDestroyOnLoad(sound);
    if (fps) {
        GameObject* overlay = world.CreateObject("FPS Display");
        overlay->AddComponent<FPSDisplay>()->fontSize = 1;  // small, in a corner
        world.DontDestroyOnLoad(overlay);
    }
}

// Opens the run on one picture, as the game would have stored it: the main pictures by
// "CHARACTER_ID", a gallery tile by its index, a special level through its unlock.
std::string ApplyPicture(const std::string& picture, std::string scene) {
    size_t colon = picture.find(':');
    std::string kind = picture.substr(0, colon);
    int n = std::stoi(picture.substr(colon + 1));
    if (kind == "main") {
        keys::CharacterId.Set(n);
        return scene.empty() ? names::kGameplayScene : scene;
    }
    if (kind == "gallery") {
        keys::GalleryCharacterIndex.Set(n);
        keys::GalleryCharacterFBEvent.Set(n + 1);
    } else {
        keys::SpecialLevel.Set(n);
        LevelManager::isSpecialUnlock = true;
    }
    return scene.empty() ? names::kGalleryScene : scene;
}

bool WriteReport(const Bot* bot, const std::string& path) {
    nlohmann::json j;
    j["done"] = bot && bot->done();
    j["failure"] = bot ? bot->failure() : std::string("no bot");
    j["pictureAreas"] = bot ? bot->pictureAreas : 0;
    j["areas"] = nlohmann::json::array();
    if (bot)
        for (const BotAreaRecord& a : bot->areaRecords())
            j["areas"].push_back({{"area", a.area},
                                  {"seconds", a.seconds},
                                  {"coverage", a.coverage},
                                  {"threshold", a.threshold},
                                  {"done", a.done}});
    std::ofstream f(path);
    if (!f) {
        Log::Error("Cannot write the bot report " + path);
        return false;
    }
    // A failure names objects, whose names come from content: not UTF-8 comes out as U+FFFD.
    f << j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return bool(f);
}

struct RunPlan {
    long long frames = 0;  // 0: until the window closes
    std::vector<FrameFile> screenshots;
};

}  // namespace

int RunGame(const Options& opts) {
    Options o = opts;
    std::vector<BotStep> botSteps;
    if (!o.bot.empty()) {
        std::string why;
        auto parsed = ParseBotPlan(o.bot, why);
        if (!parsed) {
            std::fprintf(stderr, "colorbook: %s\n%s\n", why.c_str(), UsageLine());
            return 2;
        }
        botSteps = std::move(*parsed);
    }
    Log::OpenFile((fs::path(o.dataDir) / "log.txt").string());
    Resources::SetRoot(o.contentDir);
    Random::Seed(o.seed);
    SystemInfo::Override(o.deviceCores, o.deviceMemoryMb, o.deviceCpuMhz);
    if (!o.deviceHardware.empty() || !o.deviceBoard.empty()) {
        // Simulates a phone: its hardware name and board decide the processor class.
        DeviceOverrides d;
        if (!o.deviceHardware.empty()) d.hardware = o.deviceHardware;
        if (!o.deviceBoard.empty()) d.board = o.deviceBoard;
        DeviceInfo::InstallOverrides(d);
    }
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
        std::fprintf(stderr, "colorbook: cannot open a window (%s); running the headless demo instead\n", err.c_str());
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
    InstallDesktopVibration();
    GameSettings::Load(o.dataDir);
    InstallCurlHttpClient();
    InstallHttpRemoteConfig(GameSettings::Current().remoteConfigUrl);
    InstallSimulatedConsent(o.dataDir, o.consentFile);
    InstallDesktopBrowserOpener();
    InstallDesktopStoreReview();
    SimAdNetworks::Install(SimAdsConfig::Load(o.dataDir, o.adsFile), o.seed);

    RunPlan plan;
    plan.screenshots = o.screenshots;
    if (o.frames) plan.frames = *o.frames;
    else if (!botSteps.empty()) plan.frames = 1000000;  // the bot ends the run
    else if (platform->isHeadless()) plan.frames = 600;
    if (demo && botSteps.empty()) {
        // The demo: the bot plays the first picture; a screenshot after each of its steps.
        std::string why;
        // It starts at the splash, like the game: the age notice is accepted first.
        botSteps = *ParseBotPlan("accept-age,trace,paint,wait:3,next", why);
        botSteps[3].text = "completion";
        if (!o.frames) plan.frames = 1000000;
    }

    int rc = 0;
    {
        World world;
        world.MakeCurrent();
        RegisterGameScenes(world);
        std::string scene = o.scene.empty() ? names::kSplashScene : o.scene;
        if (!o.picture.empty()) scene = ApplyPicture(o.picture, o.scene);
        if (!world.HasScene(scene)) {
            std::fprintf(stderr, "colorbook: no scene named %s\n", scene.c_str());
            rc = 2;
        } else {
            ThreadDispatcher::Initialize();
            CreateSurvivors(world, o.fps);
            // The ad networks live by the game's frames: the same seed, the same ads.
            world.tickHooks.push_back([&world](float, float unscaled) {
                if (EventJournal* journal = AnalyticsJournals::Journal()) journal->NoteFrame(world.time.frameCount);
                SimAdNetworks::Advance(unscaled);
            });
            // From the splash, the facade waits for the age notice to switch it on; a run that
            // starts in a play scene has it on at once.
            BuildAdsFacade(world, scene != names::kSplashScene);
            Ref<Bot> bot;
            if (!botSteps.empty()) {
                GameObject* g = world.CreateObject("Bot");
                g->hideInDump = true;
                Bot* b = g->AddComponent<Bot>();
                b->steps = botSteps;
                world.DontDestroyOnLoad(g);
                bot = b;
            }
            platform->Attach(world);
            // Without drawing, a run is bound by the game's own work: the playtest's children.
            const bool noDraw = o.noDraw && platform->isHeadless();
            if (noDraw) world.RemoveSystem(&platform->renderer());
            world.LoadSceneNow(scene);
            float dt = o.dt.value_or(1.0f / 60);
            bool writeFailed = false;  // a screenshot or dump asked for and not written ends the run with 1
            auto shoot = [&](const FrameFile& s) {
                if (noDraw) platform->renderer().Render(world);
                if (platform->SaveScreenshot(s.path)) {
                    if (demo) std::printf("wrote %s\n", s.path.c_str());
                } else {
                    Log::Error("Cannot write the screenshot " + s.path);
                    writeFailed = true;
                }
            };
            size_t botStep = 0;
            int demoShot = 0;
            long long f = 1;
            for (; plan.frames == 0 || f <= plan.frames; ++f) {
                platform->PumpEvents(world);
                if (bot) bot->ApplyInput(world.input);
                if (world.input.quitRequested) break;
                world.Step(platform->FrameTime(dt));
                platform->Present();
                for (auto& s : plan.screenshots)
                    if (s.frame == f) shoot(s);
                for (auto& d : o.dumps)
                    if (d.frame == f && !WriteDump(world, d.path)) writeFailed = true;
                if (demo && bot && (bot->currentIndex() != botStep || bot->done())) {
                    // Named after the step just finished, in order.
                    std::string name = bot->steps[std::min(botStep, bot->steps.size() - 1)].text;
                    for (char& c : name)
                        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
                    std::string path =
                        (fs::path(o.dataDir) / ("demo-" + std::to_string(++demoShot) + "-" + name + ".png")).string();
                    shoot({f, path});
                    botStep = bot->currentIndex();
                }
                if (bot && (bot->done() || bot->failed())) break;
            }
            // Events sent in the last frames may still be checked on the pool: let them reach the
            // journals before the run ends (a fast headless run otherwise loses the last ones).
            ThreadPool::Shared().WaitIdle();
            for (auto& drain : world.queueDrains)
                if (drain) drain();
            // "exit" means the last frame the run drew, however it ended.
            for (auto& s : plan.screenshots)
                if (s.frame < 0) shoot(s);
            for (auto& d : o.dumps)
                if (d.frame < 0 && !WriteDump(world, d.path)) writeFailed = true;
            if (writeFailed) {
                std::fprintf(stderr, "colorbook: a screenshot or scene dump could not be written (see the log)\n");
                rc = 1;
            }
            if (!botSteps.empty() && !demo) {
                if (!bot) {
                    std::fprintf(stderr, "colorbook: the bot was lost\n");
                    rc = 1;
                } else if (bot->failed()) {
                    std::fprintf(stderr, "colorbook: bot failed in step %s: %s\n", bot->CurrentStep().c_str(),
                                 bot->failure().c_str());
                    rc = 1;
                } else if (!bot->done()) {
                    std::fprintf(stderr, "colorbook: frames ran out while the bot was in step %s\n",
                                 bot->CurrentStep().c_str());
                    rc = 1;
                }
            }
            if (!o.reportFile.empty()) WriteReport(bot.get(), o.reportFile);
            PlayerPrefs::Save();
            if (noDraw) world.AddSystem(&platform->renderer());
            platform->Detach();
        }
    }
    // The web client first: it cancels and waits for requests whose answers reach the services.
    UninstallCurlHttpClient();
    UninstallHttpRemoteConfig();
    SimAdNetworks::Uninstall();
    UninstallSimulatedConsent();
    AnalyticsJournals::Uninstall();
    PlayerPrefs::Close();
    Log::OpenFile("");
    return rc;
}

}  // namespace cb
