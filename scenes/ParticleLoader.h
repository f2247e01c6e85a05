#pragma once
// Particle bursts as object templates: "Particles/<name>" reads <name>.particle (JSON, see
// docs/picture-format.md) into an object carrying a ParticleBurst.
#include <memory>
#include <string>

#include "engine/core/Prefab.h"

namespace cb {

std::shared_ptr<Prefab> LoadParticlePrefab(const std::string& resourcePath);
void RegisterParticleLoader();

// A burst that keeps going while its object is shown (a new burst as soon as one has faded),
// placed at the parent's origin on the parent's layer; hidden to start with. Null, with a log
// line, when the template cannot be loaded.
GameObject* PlaceLoopingBurst(World& w, GameObject* parent, const std::string& resourcePath, const std::string& name,
                              int sortingOrder);

}  // namespace cb
