#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Bot.h"
#include "app/BotObserver.h"
#include "app/DemoObserver.h"
#include "app/DumpObserver.h"
#include "app/FpsObserver.h"
#include "app/GameLoop.h"
#include "app/MachineServices.h"
#include "app/ReportObserver.h"
#include "app/Screenshooter.h"
#include "app/ScreenshotObserver.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StartupGate.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsSystem.h"
#include "engine/render/Texture.h"
#include "game/flow/LevelManager.h"
#include "game/fx/SoundManager.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/GameSettings.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/ThreadDispatcher.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "platform/assets/AssetBackends.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/module/SdlModule.h"
#include "scenes/AdsFacade.h"
#include "scenes/GameScenes.h"

namespace fs = std::filesystem;

namespace cb {
namespace {

// The objects that live for the whole run, whatever scene is loaded.
void CreateSurvivors(World& world) {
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
}

Ref<Bot> CreateBot(World& world, const std::vector<BotStep>& steps) {
    if (steps.empty()) return {};
    GameObject* g = world.CreateObject("Bot");
    g->hideInDump = true;
    Bot* b = g->AddComponent<Bot>();
    b->steps = steps;
    world.DontDestroyOnLoad(g);
    return Ref<Bot>(b);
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
    // The play scene draws the main pictures only: asked for there, this picture would not be on it.
    if (scene == names::kGameplayScene)
        Log::Warning("--picture " + picture + " is played in the " + names::kGalleryScene + " scene, not in " + scene +
                     ": leave out --scene to play it");
    return scene.empty() ? names::kGalleryScene : scene;
}

// The command line's choice of who draws, else the settings' one when it is a choice at all.
std::string ChooseRenderer(const std::string& asked) {
    if (!asked.empty()) return asked;
    const std::string& set = GameSettings::Current().renderer;
    if (set.empty() || set == "gpu" || set == "cpu") return set;
    Log::Warning("Settings: \"renderer\" is neither \"gpu\" nor \"cpu\"; ignored");
    return "";
}

// The window comes with the SDL module, loaded only now; nullptr with `err` when it cannot be.
std::unique_ptr<Platform> CreateWindowPlatform(std::string& err) {
    const SdlModuleEntry* sdl = OpenSdlModule(err);
    return sdl ? sdl->createWindowPlatform() : nullptr;
}

// The window, or the offscreen frame; without a display, the headless demo (`demo` set).
std::unique_ptr<Platform> OpenPlatform(const Options& o, bool& demo) {
    PlatformConfig cfg;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.sizeGiven = o.sizeGiven;
    cfg.dpi = o.dpi.value_or(0);
    cfg.headless = o.headless;
    cfg.renderer = ChooseRenderer(o.renderer);
    std::string err;
    std::unique_ptr<Platform> platform = o.headless ? CreateHeadlessPlatform() : CreateWindowPlatform(err);
    if (platform && platform->Open(cfg, err)) return platform;
    if (!o.headless) {
        // No display: say so once and show what the game does without one.
        std::fprintf(stderr, "colorbook: cannot open a window (%s); running the headless demo instead\n", err.c_str());
        cfg.headless = true;
        platform = CreateHeadlessPlatform();
        demo = true;
        if (platform->Open(cfg, err)) return platform;
    }
    std::fprintf(stderr, "colorbook: %s\n", err.c_str());
    return nullptr;
}

// What the run plays and for how long.
struct RunPlan {
    std::vector<BotStep> botSteps;
    long long frames = 0;  // 0: until the window closes
    bool demo = false;
};

RunPlan PlanRun(const Options& o, std::vector<BotStep> botSteps, bool headless, bool demo) {
    RunPlan plan{std::move(botSteps), 0, demo};
    if (o.frames) plan.frames = *o.frames;
    else if (!plan.botSteps.empty()) plan.frames = 1000000;  // the bot ends the run
    else if (headless) plan.frames = 600;
    if (demo && plan.botSteps.empty()) {
        // The demo: the bot plays the first picture; a screenshot after each of its steps.
        std::string why;
        // It starts at the splash, like the game: the age notice is accepted first.
        plan.botSteps = *ParseBotPlan("accept-age,trace,paint,wait:3,next", why);
        plan.botSteps[3].text = "completion";
        if (!o.frames) plan.frames = 1000000;
    }
    return plan;
}

// The world of the run: scenes, survivors, the ads facade, the bot; then the loop with its
// observers until the run ends. Returns the exit code.
int PlayWorld(const Options& o, Platform& platform, MachineServices& services, const RunPlan& plan) {
    // However the run ends, what waits for the first frame is let go (undone) before the
    // services close.
    struct EndGate {
        ~EndGate() { StartupGate::Abandon(); }
    } endGate;
    World world;
    world.MakeCurrent();
    world.AddSystem(std::make_unique<PlayerPrefsSystem>());
    RegisterGameScenes(world);
    std::string scene = o.scene.empty() ? names::kSplashScene : o.scene;
    if (!o.picture.empty()) scene = ApplyPicture(o.picture, o.scene);
    if (!world.HasScene(scene)) {
        std::fprintf(stderr, "colorbook: no scene named %s\n", scene.c_str());
        return 2;
    }
    ThreadDispatcher::Initialize();
    CreateSurvivors(world);
    std::optional<FpsObserver> fps;
    if (o.fps) fps.emplace(world);
    services.AttachTo(world);
    // From the splash, the facade waits for the age notice to switch it on; a run that starts in
    // a play scene has it on at once.
    BuildAdsFacade(world, scene != names::kSplashScene);
    Ref<Bot> bot = CreateBot(world, plan.botSteps);
    platform.Attach(world);
    // Without drawing, a run is bound by the game's own work: the playtest's children.
    const bool noDraw = o.noDraw && platform.isHeadless();
    if (noDraw) world.RemoveSystem(&platform.renderer());
    world.LoadSceneNow(scene);

    RunOutcome outcome;
    GameLoop loop(world, platform, o.dt.value_or(1.0f / 60), plan.frames, outcome);
    // A headless run is reproducible: its frames wait for the answers of the background work.
    if (platform.isHeadless()) loop.BetweenFrames([&services] { services.Settle(); });
    Screenshooter shooter(platform, noDraw, plan.demo, outcome);
    ScreenshotObserver screenshots(shooter, o.screenshots);
    DumpObserver dumps(o.dumps, outcome);
    DemoObserver demo(bot, shooter, o.dataDir);
    BotObserver botRun(bot, !plan.botSteps.empty() && !plan.demo);
    ReportObserver report(bot, o.reportFile);
    if (fps) loop.Attach(*fps);
    loop.Attach(screenshots);
    loop.Attach(dumps);
    if (plan.demo) loop.Attach(demo);
    loop.Attach(botRun);
    if (!o.reportFile.empty()) loop.Attach(report);

    while (loop.Pump()) {
        loop.Step();
        loop.Present();
    }
    int rc = loop.Finish();
    PlayerPrefs::Save();
    if (noDraw) world.AddSystem(&platform.renderer());
    platform.Detach();
    return rc;
}

// The log file and the stored settings for the length of a run.
struct RunFiles {
    explicit RunFiles(const std::string& dataDir) {
        if (!PlayerPrefs::Open(dataDir)) Log::Warning("Stored settings live in memory for this run");
    }
    ~RunFiles() {
        PlayerPrefs::Close();
        Log::OpenFile("");
    }
};

}  // namespace

int RunGame(const Options& o) {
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
    // Services that start on threads of their own wait for the first frame (or the run's end).
    // The platform is declared first so that it goes after the gate has opened: its sound output
    // may be waiting at the gate, and a run that ends early must not wait for the gate to time out.
    std::unique_ptr<Platform> platform;
    StartupGate::Hold startup;
    Resources::SetRoot(o.contentDir);
    Random::Seed(o.seed);
    SystemInfo::Override(o.deviceCores, o.deviceMemoryMb, o.deviceCpuMhz);
    InstallAssetBackends();
    RegisterRenderLoaders();
    GameSettings::Load(o.dataDir);  // before the platform: it may name the renderer

    bool demo = false;
    platform = OpenPlatform(o, demo);
    if (!platform) return 1;
    if (!o.inputFile.empty() && !platform->LoadInputScript(o.inputFile)) {
        std::fprintf(stderr, "colorbook: cannot read the input script %s\n", o.inputFile.c_str());
        return 1;
    }
    RunFiles files(o.dataDir);
    // Every service slot is filled here and emptied when the run ends, after the world has gone.
    MachineServices services(o, GameSettings::Current().remoteConfigUrl);
    return PlayWorld(o, *platform, services, PlanRun(o, std::move(botSteps), platform->isHeadless(), demo));
}

}  // namespace cb
