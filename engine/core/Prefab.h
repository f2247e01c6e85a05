#pragma once
// An object template: something that builds a fresh copy of a tree of objects on demand.
// Pictures, particles and panels are templates; placing one runs its builder inside a build
// scope so the copy's components wake up only once the whole copy exists.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace cb {

struct Prefab {
    std::string path;
    std::function<GameObject*(World&, GameObject* parent)> build;
};

inline GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr) {
    World& w = *World::Current();
    World::BuildScope scope(w);
    return prefab.build ? prefab.build(w, parent) : nullptr;
}

inline GameObject* Instantiate(const Prefab& prefab, Vec3 position, Vec3 eulerAngles, GameObject* parent = nullptr) {
    World& w = *World::Current();
    World::BuildScope scope(w);
    GameObject* g = prefab.build ? prefab.build(w, parent) : nullptr;
    if (g) {
        g->SetPosition(position);
        g->localEulerAngles = eulerAngles;
    }
    return g;
}

}  // namespace cb
