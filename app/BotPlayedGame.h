#pragma once
// The game as the app runs it headless, in process, with the bot playing a plan: for benchmarks
// and tests that need shipped pictures played through the real scenes and platform.
//   BotPlayedGame game("damage", {w, h});   // a fresh data folder, the store open
//   keys::CharacterId.Set(3);               // whatever the run should start from
//   game.Start(names::kGameplayScene, "trace,paint");
//   while (...) game.Frame();
#include <filesystem>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "engine/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

namespace cb {

class BotPlayedGame {
public:
    struct Screen {
        int width = 540, height = 960;
        std::string renderer;  // "" or "cpu": the software rasteriser; "gpu": SDL offscreen
    };

    // `tag` names the data folder (one per process under the temp folder).
    BotPlayedGame(const std::string& tag, const Screen& screen, bool commitStore = true);
    ~BotPlayedGame();
    BotPlayedGame(const BotPlayedGame&) = delete;
    BotPlayedGame& operator=(const BotPlayedGame&) = delete;

    // Loads `scene` with the bot about to play `plan`.
    void Start(const std::string& scene, const std::string& plan);
    // One frame: events, the bot's finger, the world's step; Frame() also presents it.
    void Step();
    void Frame() {
        Step();
        platform->Present();
    }
    // Plays without drawing until the bot holds its finger down in `step`, at most `maxFrames`.
    void PlayUndrawnUntilHolding(const std::string& step, int maxFrames = 60 * 600);

    std::filesystem::path data;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<World> world;
    Bot* bot = nullptr;

private:
    bool commitStore_;
};

}  // namespace cb
