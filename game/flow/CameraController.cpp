/*
 * Runs the start-up zoom of a play scene and keeps its cameras on one view. Update changes the
 * size frame by frame while the picture's marker asks for it, and EndIn schedules the flag that
 * ends the zoom. From then on Update takes its other branch, which once settles the first camera
 * on the tracing view and schedules the undo button. LateUpdate copies the first camera to the
 * others, so a move need only be made on that one.
 */
#include "game/flow/CameraController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "game/flow/Character.h"
#include "game/flow/PlayContext.h"
#include "game/flow/VisibilityChecker.h"
#include "game/fx/SoundManager.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/CameraMoves.h"
#include "game/paint/PaintColors.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void CameraController::Start() {
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayBGMusic();
}

bool CameraController::ZoomAllowedHere() const {
    const std::string& scene = SceneManager::ActiveSceneName();
    if (scene == names::kGameplayScene) return true;
    if (scene != names::kGalleryScene) return false;
    // A gallery picture that is being resumed keeps the framing the player left it in.
    return keys::GalleryFilled(keys::GalleryCharacterIndex.Get()).Get() == 0;
}

void CameraController::Update() {
    if (isOneTime) {
        // isOneTime stays set, so this branch is taken every frame; FirstDone limits the glide and
        // the delayed call to one.
        if (!FirstDone) {
            FirstDone = true;
            SettleOnTracing();
            Ref<GameObject> button = undo;
            Invoke(
                [button] {
                    if (!button) return;
                    if (Button* b = button->GetComponent<Button>()) b->SetEnabled(true);
                },
                1.f);
        }
        return;
    }
    Character* picture = play::Picture();
    VisibilityChecker* marker = picture ? picture->_visibilityCheckers.get() : nullptr;
    if (!marker || !marker->isZooming) return;
    // A picture without an outline has no segments to be past: it zooms like one on its first.
    if (picture->outlines && picture->outlines->index > 0) return;
    _zoomValue -= speed * Time::deltaTime();
    if (!ZoomAllowedHere()) return;
    // The painting has framed the picture: the zoom would only pull the view away from it.
    if (picture->paintAreas && picture->paintAreas->gameObject()->activeInHierarchy()) {
        if (!endScheduled_) EndIn(2.f);
        return;
    }
    // With the default value 2 and speed 2, _zoomValue is 1 after 0.5 s and -1 after 1.5 s; both
    // give size 1.
    ApplyOrtho(std::fabs(_zoomValue));
}

void CameraController::SettleOnTracing() {
    if (!ZoomAllowedHere()) return;
    Character* picture = play::Picture();
    Camera* first = cameras.empty() ? nullptr : cameras.front().get();
    // Once painting has begun it frames the cameras itself.
    if (!picture || !picture->paintAreas || picture->paintAreas->gameObject()->activeInHierarchy() || !first) return;
    const Bounds box = AreaFraming::PictureBox(*picture->paintAreas);
    // A box without any extent gives nothing to frame; one that is flat in a single direction
    // still passes.
    if (!(box.extents.x > 0) && !(box.extents.y > 0)) return;
    const Framing f = AreaFraming::ForTracing(*picture->paintAreas, AreaFraming::TracingRect(), float(Screen::width()),
                                              float(Screen::height()));
    TweenOrthoSize(first, f.size, kSettleSeconds);
    GameObject* g = first->gameObject();
    TweenPosition(g, {f.centre.x, f.centre.y, g->position().z}, kSettleSeconds);
}

void CameraController::LateUpdate() {
    Camera* first = cameras.empty() ? nullptr : cameras.front().get();
    if (!first) return;
    const Vec3 at = first->gameObject()->position();
    for (size_t i = 1; i < cameras.size(); ++i) {
        Camera* cam = cameras[i].get();
        if (!cam) continue;
        cam->orthographicSize = first->orthographicSize;
        GameObject* g = cam->gameObject();
        // Only x and y are shared; each camera keeps its own z.
        g->SetPosition({at.x, at.y, g->position().z});
    }
}

void CameraController::ApplyOrtho(float ortho) {
    for (auto& cam : cameras)
        if (cam) cam->orthographicSize = ortho;
    // Reached on every zoomed frame: the first call's timer ends the zoom 2 s later, and the later
    // ones only set the same flag again.
    EndIn(2.f);
}

void CameraController::EndIn(float seconds) {
    endScheduled_ = true;
    Invoke([this] { isOneTime = true; }, seconds);
}

}  // namespace cb
