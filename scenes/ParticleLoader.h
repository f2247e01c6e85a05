#pragma once
// Particle bursts as object templates: "Particles/<name>" reads <name>.particle (JSON, see
// docs/picture-format.md) into an object carrying a ParticleBurst.
#include <memory>
#include <string>

#include "engine/core/Prefab.h"

namespace cb {

std::shared_ptr<Prefab> LoadParticlePrefab(const std::string& resourcePath);
void RegisterParticleLoader();

}  // namespace cb
