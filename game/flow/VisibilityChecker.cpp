/*
 * After each frame's updates, compares the renderer's bounds with the view of every camera found
 * and stores the answer in isZooming.
 */
#include "game/flow/VisibilityChecker.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace cb {

bool VisibilityChecker::SeenByAnyCamera() const {
    const Renderer* r = gameObject()->GetComponent<Renderer>();
    // No renderer, or a disabled one, counts as unseen.
    if (!r || !r->enabled()) return false;
    const Bounds b = r->bounds();
    // Depth is dropped: only the x and y extent is compared with the view rectangle.
    const Rect box{b.min().x, b.min().y, b.size().x, b.size().y};
    for (const Camera* cam : world().FindObjectsOfType<Camera>())
        if (cam->SeesLayer(gameObject()->layer) && cam->ViewRect().Overlaps(box)) return true;
    return false;
}

void VisibilityChecker::LateUpdate() { isZooming = SeenByAnyCamera(); }

}  // namespace cb
