#pragma once
// The game's scenes, built in code. Build indices: 0 "Splash", 1 "Gameplay",
// 2 "GalleryCharacters". Call once on a fresh world, before anything else registers a scene.
#include "engine/core/World.h"
#include "scenes/SplashScene.h"

namespace cb {

// Layers the cameras split the world by: the picture on the default layer, the pen and the
// bursts over it, each seen by its own camera.
constexpr int kDefaultLayer = 0;
constexpr int kPenLayer = 8;
constexpr int kParticleLayer = 9;

// Registers the three scenes and the loaders for picture and particle templates.
void RegisterGameScenes(World& world);

// The scene builders, for tests that build one scene alone.
void BuildGameplayScene(World& world);
void BuildGalleryCharactersScene(World& world);

}  // namespace cb
