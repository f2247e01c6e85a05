/*
 * Hides the sprite at zero scale, then a coroutine advances a 0..1 timer each frame and feeds it
 * through Anim to set scale and colour. On an inactive object no coroutine starts, so the sprite
 * stays at zero scale until AnimateSprite is called again while it is active.
 */
#include "game/fx/SpriteFadeAndScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {

void SpriteFadeAndScale::AnimateSprite(float delay) {
    gameObject()->localScale = {0, 0, 0};
    if (gameObject()->activeInHierarchy()) StartCoroutine(FadeAndScale(delay));
}

Routine SpriteFadeAndScale::FadeAndScale(float delay) {
    if (delay > 0) co_await Seconds{delay};
    float timer = 0;
    do {
        // A zero duration shows the end state at once instead of dividing by zero.
        timer = duration > 0 ? timer + Time::deltaTime() / duration : 1;
        float v = Anim ? Anim(timer) : timer;
        gameObject()->localScale = defaultScale * v;
        if (Renderer) {
            // The colour runs from transparent to opaque white. Only its factor is clamped, so a
            // curve value of 1.2 enlarges the sprite by a fifth while the colour stops at white.
            float k = Clamp01(v);
            const Color& t = transparent;
            Renderer->color = {t.r + (1 - t.r) * k, t.g + (1 - t.g) * k, t.b + (1 - t.b) * k, t.a + (1 - t.a) * k};
        }
        co_await NextFrame{};
    } while (timer < 1);
}

}  // namespace cb
