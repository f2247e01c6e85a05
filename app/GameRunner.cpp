#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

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

}  // namespace

int RunGame(const Options& o) {
    Log::OpenFile((fs::path(o.dataDir) / "log.txt").string());
    Resources::SetRoot(o.contentDir);
    Random::Seed(o.seed);
    if (!PlayerPrefs::Open(o.dataDir)) Log::Warning("Stored settings live in memory for this run");

    int rc = 0;
    {
        World world;
        world.MakeCurrent();
        float dt = o.dt.value_or(1.0f / 60);
        std::string scene = o.scene.empty() ? "Gameplay" : o.scene;
        if (!world.HasScene(scene)) {
            std::fprintf(stderr, "colorbook: no scene named %s\n", scene.c_str());
            rc = 2;
        } else {
            world.LoadSceneNow(scene);
            long long frames = o.frames.value_or(600);
            for (long long f = 1; f <= frames; ++f) {
                world.Step(dt);
                for (auto& d : o.dumps)
                    if (d.frame == f || (d.frame < 0 && f == frames)) WriteDump(world, d.path);
            }
        }
    }
    PlayerPrefs::Close();
    Log::OpenFile("");
    return rc;
}

}  // namespace cb
