/*
 * Sets up a headless game in layers: the constructor prepares the process-wide services, the
 * platform and the store, Start builds the world and bot on top, and the destructor takes it all
 * down in reverse. Step needs Start first, since world and bot are null until then.
 */
#include "app/BotPlayedGame.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Pages.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/ThreadPool.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsSystem.h"
#include "engine/render/Texture.h"
#include "game/services/ThreadDispatcher.h"
#include "platform/assets/AssetBackends.h"
#include "scenes/GameScenes.h"

namespace cb {

namespace fs = std::filesystem;

BotPlayedGame::BotPlayedGame(const std::string& tag, const Screen& screen, bool commitStore)
    : commitStore_(commitStore) {
    KeepFreedMemory();  // as the game's own start does
    data = fs::temp_directory_path() / ("colorbook_" + tag + "_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id and tag would otherwise leak its saved
    // values into this run.
    fs::remove_all(data);
    fs::create_directories(data);
    Log::SetEcho(false);
    Random::Seed(1);
    InstallAssetBackends();
    RegisterRenderLoaders();
    platform = CreateHeadlessPlatform();
    PlatformConfig cfg;
    cfg.width = screen.width;
    cfg.height = screen.height;
    cfg.headless = true;
    cfg.renderer = screen.renderer;
    std::string err;
    if (!platform->Open(cfg, err)) Log::Error("Headless game: " + err);
    PlayerPrefs::Open(data.string());
}

void BotPlayedGame::Start(const std::string& scene, const std::string& plan) {
    world = std::make_unique<World>();
    world->MakeCurrent();
    if (commitStore_) world->AddSystem(std::make_unique<PlayerPrefsSystem>());
    RegisterGameScenes(*world);
    ThreadDispatcher::Initialize();
    GameObject* g = world->CreateObject("Bot");
    bot = g->AddComponent<Bot>();
    std::string why;
    auto steps = ParseBotPlan(plan, why);
    if (steps) bot->steps = *steps;
    else Log::Error("Headless game: the plan " + why);
    // The bot must outlive its first scene, as its plan runs on across scene loads.
    world->DontDestroyOnLoad(g);
    platform->Attach(*world);
    world->LoadSceneNow(scene);
}

BotPlayedGame::~BotPlayedGame() {
    // Attach happens in Start, so without a world there is nothing to detach; detaching comes
    // while the world still exists.
    if (world) platform->Detach();
    world.reset();
    ThreadPool::Shared().WaitIdle();
    PlayerPrefs::Close();
    Resources::ClearCache();
    fs::remove_all(data);
}

void BotPlayedGame::Step() {
    platform->PumpEvents(*world);
    // After the pump and before the world's step, so the finger is part of the input this same
    // frame acts on.
    bot->ApplyInput(world->input);
    world->Step(1.0f / 60);
}

void BotPlayedGame::PlayUndrawnUntilHolding(const std::string& step, int maxFrames) {
    world->RemoveSystem(&platform->renderer());
    // Also stops at maxFrames without the bot holding, so callers must check; the default of 60 *
    // 600 is 36000 steps, ten minutes of game time.
    for (int f = 0; f < maxFrames && !(bot->CurrentStep() == step && bot->holding()); ++f) Step();
    world->AddSystem(&platform->renderer());
}

}  // namespace cb
