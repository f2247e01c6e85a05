/*
 * Turns a finger stroke into a trail of mask dots and, once enough are laid, runs the finish.
 * Update opens and closes the stroke; LateUpdate checks distance and occupancy, then stamps. Stamp
 * counts the dots, and the count decides whether LateUpdate carries on or calls Finish. From there
 * a delayed call to DestroyParticals and the SlideAway coroutine run side by side. The static
 * Ended flag ties these together: while it is set, no stroke starts and no dot is stamped or
 * grows.
 */
#include "game/realistic/PenDrawingWithCollider.h"
#include "game/flow/PlayContext.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/UIManager.h"

namespace cb {

Vec3 PenDrawingWithCollider::Nib() const { return nipPosition ? nipPosition->position() : gameObject()->position(); }

void PenDrawingWithCollider::Update() {
    const PointerState& p = world().input.pointer;
    if (p.down && !Ended) {
        if (SprayParticle) SprayParticle->SetActive(true);
        isDrawing = true;
        // Distance is measured from where the finger went down, so with a positive minDistance a
        // tap without movement stamps nothing.
        lastDrawingPosition = Nib();
    }
    if (p.up && isDrawing && !Ended) {
        if (SprayParticle) SprayParticle->SetActive(false);
        isDrawing = false;
    }
}

void PenDrawingWithCollider::LateUpdate() {
    if (!isDrawing || Ended) return;
    const Vec3 nib = Nib();
    if ((nib - lastDrawingPosition).Length() < minDistance) return;
    // The last position is left as it was, so the test repeats next frame and a dot lands as soon
    // as the nib reaches free paper.
    if (IsPositionOccupied(nib)) return;
    Stamp(nib);
    // Stamp has already counted the new dot: with count 3, the first two return here and the third
    // goes on to Finish.
    if (totalMask < count) {
        lastDrawingPosition = nib;
        return;
    }
    Finish();
}

bool PenDrawingWithCollider::IsPositionOccupied(Vec3 position) const {
    // A ray from the point along the world's forward direction seen in the plane: (0, 0).
    RaycastHit2D hit = Physics2D::Raycast({position.x, position.y}, {0, 0}, 10);
    // A hit on an object with another name counts as free. The name must match what instantiating
    // the template produces, or dots would pile up on each other.
    return hit && hit.collider->gameObject()->name == kDotName;
}

void PenDrawingWithCollider::Stamp(Vec3 at) {
    GameObject* dot = drawingTemplate ? Instantiate(*drawingTemplate, at, {0, 0, 0}) : nullptr;
    // A failed stamp is not counted, so it brings the finish no closer.
    if (!dot) {
        Log::Error("Realistic picture: no dot template to stamp");
        return;
    }
    if (MaskParent) dot->SetParent(MaskParent.get(), true);
    newDot = dot;
    ++totalMask;
    StartCoroutine(Grow(newDot));
}

void PenDrawingWithCollider::Finish() {
    // The finish ends the stroke: a finger still down must not go on stamping along the tool's
    // slide once Ended clears at the end screen (and finish a second time).
    isDrawing = false;
    if (SprayParticle) SprayParticle->SetActive(false);
    if (particals) {
        particals->SetActive(true);
        if (auto* burst = particals->GetComponent<ParticleBurst>()) burst->Play();
    }
    // Without a burst the picture still reaches its end screen, on the same beat.
    Invoke([this] { DestroyParticals(); }, 1.0f);
    StartCoroutine(SlideAway(kSlideTo, kSlideSeconds));
    Ended = true;
    // The picture must stop depending on the masks, since the dots that reveal it are destroyed
    // next.
    if (coloredSprite)
        if (auto* r = coloredSprite->GetComponent<SpriteRenderer>()) r->maskInteraction = SpriteMaskInteraction::None;
    if (MaskParent) {
        World& w = world();
        for (int i = 0; i < MaskParent->childCount(); ++i) w.Destroy(MaskParent->GetChild(i));
    }
}

Routine PenDrawingWithCollider::Grow(Ref<GameObject> dot) {
    if (!dot) co_return;
    const Vec3 s0 = dot->localScale;
    const Vec3 target{maxScale, maxScale, maxScale};
    float elapsed = 0;
    while (elapsed < spreadSpeed) {
        if (!dot) co_return;
        if (!Ended) dot->localScale = s0 + (target - s0) * Clamp01(elapsed / spreadSpeed);
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    if (dot && !Ended) dot->localScale = target;
}

Routine PenDrawingWithCollider::SlideAway(Vec3 to, float seconds) {
    // The parent is moved, so the whole tool leaves and carries this nib with it.
    Ref<GameObject> tool(gameObject()->parent());
    if (!tool) co_return;
    const Vec3 from = tool->position();
    float elapsed = 0;
    while (elapsed < seconds) {
        if (!tool) co_return;
        tool->SetPosition(from + (to - from) * Clamp01(elapsed / seconds));
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    if (tool) tool->SetPosition(to);
    Ended = true;
    // The tool (and this nib with it) may go with myParent: nothing below may touch this.
    if (myParent) world().Destroy(myParent.get());
}

void PenDrawingWithCollider::DestroyParticals() {
    // An exception from the end screen is logged and goes no further, so the dot count and Ended
    // are still reset below.
    try {
        if (particals) {
            particals->SetPosition({5000, 5000, 1});
            if (auto* burst = particals->GetComponent<ParticleBurst>()) burst->Stop();
            particals->SetActive(false);
        }
        if (UIManager* ui = play::Screen()) ui->CompleteEndScreen1();
        else Log::Warning("Realistic picture: no gameplay screen for the end screen");
    } catch (const std::exception& e) {
        Log::Error(std::string("Realistic picture: finishing failed: ") + e.what());
    }
    // Without this reset the next picture would start with the old dots counted and finish too
    // early.
    totalMask = 0;
    Ended = false;
}

}  // namespace cb
