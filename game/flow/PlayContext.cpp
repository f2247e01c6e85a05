/*
 * Finds the parts of the play scene through the level manager entered in one shared context. Each
 * function reads the manager's fields at the time of the call, so after a picture change the next
 * call gives the new picture's parts.
 */
#include "game/flow/PlayContext.h"

#include "engine/core/World.h"

#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/fx/SoundManager.h"

namespace cb {

PlayContext& PlayContext::Current() {
    // Created on the first call and kept until the program ends, so the context outlives any one
    // scene.
    static PlayContext context;
    return context;
}

namespace play {

Character* Picture() {
    LevelManager* lm = Level();
    return lm ? lm->currentCharacter.get() : nullptr;
}

PaintColors* Painter() {
    LevelManager* lm = Level();
    return lm ? lm->paintColors.get() : nullptr;
}

DrawOutline* Outline() {
    Character* picture = Picture();
    return picture ? picture->outlines.get() : nullptr;
}

PenControl* Pen() {
    LevelManager* lm = Level();
    return lm ? lm->PenController.get() : nullptr;
}

Camera* MainCamera() {
    LevelManager* lm = Level();
    return lm ? lm->mainCamera.get() : nullptr;
}

Camera* PenCamera() {
    LevelManager* lm = Level();
    return lm ? lm->penCamera.get() : nullptr;
}

Camera* ParticleCamera() {
    LevelManager* lm = Level();
    return lm ? lm->particleCamera.get() : nullptr;
}

// Reads a static member, so it works even with no level manager entered. Picture id 0 gives event
// number 1.
int EventNumber() { return LevelManager::CurrentLevelForEvent + 1; }

SoundManager* Sound() { return Singletons<SoundManager>::instance(); }

bool InScene(const char* scene) { return SceneManager::ActiveSceneName() == scene; }

}  // namespace play
}  // namespace cb
