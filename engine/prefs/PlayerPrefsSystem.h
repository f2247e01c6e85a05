#pragma once
// The stored settings in the world's frame: what a frame wrote reaches the file at the frame's
// end, in one transaction, and a pause makes everything safe against power loss.
//
//   world.AddSystem(std::make_unique<PlayerPrefsSystem>());   // once, when the world is made
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace cb {

class PlayerPrefsSystem : public WorldSystem {
public:
    void EndFrame(World&) override { PlayerPrefs::EndFrame(); }
    void Paused(World&, bool paused) override {
        if (paused) PlayerPrefs::Save();
    }
};

}  // namespace cb
