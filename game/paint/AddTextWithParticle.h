#pragma once
// A word of praise on a particle template: one of the sprites, picked at random, shown opaque,
// fading out over 1.75 s while it drifts to (0, 1, 0) over 4.75 s. The template removes it. The word
// starts wholly inside the main camera's view.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace cb {

class SpriteRenderer;

class AddTextWithParticle : public Component {
public:
    std::vector<std::shared_ptr<Sprite>> appreciativeTextSprite;
    Ref<SpriteRenderer> spriteRenderer;

    void Start() override;
    void OnDestroy() override;

    void AssignRandomSprite();

private:
    void KeepInView();
};

}  // namespace cb
