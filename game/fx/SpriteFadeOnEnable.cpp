#include "game/fx/SpriteFadeOnEnable.h"

#include "engine/core/World.h"

namespace cb {

void SpriteFadeOnEnable::Start() { StartCoroutine(Fade()); }

Routine SpriteFadeOnEnable::Fade() {
    float timer = 0;
    do {
        // No duration shows the target at once rather than dividing by zero.
        timer = duration > 0 ? timer + Time::deltaTime() / duration : 1;
        if (Renderer) Renderer->color = Lerp(from, target, Clamp01(timer));
        co_await NextFrame{};
    } while (timer < 1);
}

}  // namespace cb
