#pragma once
// Fades a sprite from one colour to another, linearly, starting on its first frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {

class SpriteFadeOnEnable : public Component {
public:
    Ref<SpriteRenderer> Renderer;
    Color from;
    Color target;
    float duration = 0;

    void Start() override;

private:
    Routine Fade();
};

}  // namespace cb
