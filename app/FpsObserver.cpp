/*
 * Builds one overlay object in its constructor and leaves the loop's callbacks at their empty
 * defaults.
 */
#include "app/FpsObserver.h"

#include "engine/core/GameObject.h"
#include "game/fx/FPSDisplay.h"

namespace cb {

FpsObserver::FpsObserver(World& world) {
    World::BuildScope scope(world);
    GameObject* overlay = world.CreateObject("FPS Display");
    overlay->AddComponent<FPSDisplay>()->fontSize = 1;  // small, in a corner
    world.DontDestroyOnLoad(overlay);
}

}  // namespace cb
