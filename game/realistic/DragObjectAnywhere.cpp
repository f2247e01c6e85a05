/*
 * Moves the tool in two ways: a coroutine glides it in when it is enabled, and Update makes it
 * follow the finger. Enabling also clears the shared Ended flag, without which a press could not
 * start a drag.
 */
#include "game/realistic/DragObjectAnywhere.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/realistic/PenDrawingWithCollider.h"

namespace cb {

void DragObjectAnywhere::OnEnable() {
    PenDrawingWithCollider::Ended = false;
    StartCoroutine(Enter());
}

Routine DragObjectAnywhere::Enter() {
    if (!pos) co_return;
    const Vec3 start = gameObject()->position();
    float elapsed = 0;
    while (elapsed < kEnterSeconds) {
        if (!pos) co_return;
        gameObject()->SetPosition(start + (pos->position() - start) * Clamp01(elapsed / kEnterSeconds));
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    // The loop ends before its share reaches 1, so this step puts the tool exactly on the target.
    if (pos) gameObject()->SetPosition(pos->position());
}

Vec3 DragObjectAnywhere::FingerWorldPosition() const {
    const Camera* cam = Camera::main();
    const Vec2 screen = world().input.pointer.position;
    if (!cam) return {screen.x, screen.y, gameObject()->position().z};
    // Passing the tool's own depth back keeps the converted point on the tool's plane.
    const float depth = cam->WorldToScreenPoint(gameObject()->position()).z;
    return cam->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void DragObjectAnywhere::Update() {
    const PointerState& p = world().input.pointer;
    auto* audio = gameObject()->GetComponent<AudioSource>();
    if (p.down && !PenDrawingWithCollider::Ended) {
        if (audio) audio->Play();
        isDragging = true;
        offset = gameObject()->position() - FingerWorldPosition();
    }
    // Handled even when the drawing has ended, so a release can't leave the drag switched on.
    if (p.up) {
        if (audio) audio->Stop();
        isDragging = false;
        return;
    }
    if (isDragging && !PenDrawingWithCollider::Ended) {
        const Vec3 target = FingerWorldPosition() + offset;
        const Vec3 at = gameObject()->position();
        // At speed 10 and a 0.02 s frame the tool covers 0.2 of the gap. The clamp stops it
        // overshooting on frames longer than 0.1 s.
        gameObject()->SetPosition(at + (target - at) * Clamp01(smoothSpeed * Time::deltaTime()));
    }
}

}  // namespace cb
