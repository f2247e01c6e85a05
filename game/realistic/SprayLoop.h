#pragma once
// Keeps a particle burst going for as long as its object is shown: a new burst as soon as the
// last one has faded (the spray of the realistic mode's tool while the finger is down).
#include "engine/core/Component.h"
#include "engine/render/ParticleBurst.h"

namespace cb {

class SprayLoop : public Component {
public:
    Ref<ParticleBurst> burst;

    void OnEnable() override {
        if (burst) burst->Play();
    }
    void Update() override {
        if (burst && !burst->isPlaying()) burst->Play();
    }
    void OnDisable() override {
        if (burst) burst->Stop();
    }
};

}  // namespace cb
