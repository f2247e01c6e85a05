#include "game/outline/OutlinePath.h"
#include "game/flow/PlayContext.h"

#include <functional>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"

namespace cb {

namespace {

using play::MainCamera;

// The main, pen and particle cameras resize together so the pen and the sparks stay in scale.
void TweenCameraSizes(float size) {
    if (!play::Level()) return;
    for (Camera* cam : {play::MainCamera(), play::PenCamera(), play::ParticleCamera()}) {
        if (!cam) continue;
        Ref<Camera> ref(cam);
        Tweens()
            .To<float>([ref] { return ref ? ref->orthographicSize : 0.f; },
                       [ref](float v) {
                           if (ref) ref->orthographicSize = v;
                       },
                       size, OutlinePath::kCameraSeconds, cam)
            .SetEase(Ease::InQuad);
    }
}

void TweenMainCameraTo(Vec3 pos) {
    Camera* cam = MainCamera();
    if (!cam) return;
    Ref<GameObject> obj(cam->gameObject());
    Tweens().To<Vec3>([obj] { return obj ? obj->localPosition : Vec3{}; },
                      [obj](Vec3 v) {
                          if (obj) obj->localPosition = v;
                      },
                      pos, OutlinePath::kCameraSeconds, cam->gameObject());
}

}  // namespace

Vec3 OutlinePath::endingPoint() const {
    if (!sComputer || sComputer->PointCount() == 0) return {};
    const int n = sComputer->PointCount();
    Vec3 p = sComputer->GetPoint(n - 1);
    Vec3 u{};
    if (n >= 2) {
        Vec3 d = p - sComputer->GetPoint(n - 2);
        float len = d.Length();
        if (len > 0.00001f) u = d / len;
    }
    return (p + u) * 5.f;
}

void OutlinePath::OnEnable() {
    const bool first = gameObject()->GetSiblingIndex() == 0;
    // The first segment is enabled while the start-up zoom still runs: its framing is what the
    // zoom has settled on, a few seconds later.
    if (first) Invoke([this] { delay(); }, 3.f);
    Camera* main = MainCamera();
    if (changeCamera) {
        preOrthographicSize = orthographicSize;
        TweenCameraSizes(orthographicSize);
    } else if (!first && main) {
        preOrthographicSize = main->orthographicSize;
    }
    if (changeCamPos) {
        preCamPos = camPos;
        camPos.z = -1;
        TweenMainCameraTo(camPos);
    } else if (!first && main) {
        preCamPos = main->gameObject()->localPosition;
    }
}

void OutlinePath::delay() {
    Camera* main = MainCamera();
    if (!main) return;
    if (!changeCamera) preOrthographicSize = main->orthographicSize;
    if (!changeCamPos) preCamPos = main->gameObject()->localPosition;
}

void OutlinePath::ObjectAnimationPos() {
    TweenCameraSizes(preOrthographicSize);
    preCamPos.z = -1;
    TweenMainCameraTo(preCamPos);
}

void OutlinePath::SetActiveDots(bool on) {
    if (Dots) Dots->SetActive(on);
}

void OutlinePath::ActivateEmoji() {
    SetActiveDots(false);
    if (Emoji) Emoji->SetActive(true);
}

void OutlinePath::FireOnComplete() {
    // A listener may reveal scenery that changes the list; call the list as it was.
    auto listeners = onComplete;
    for (auto& fn : listeners)
        if (fn) fn();
}

}  // namespace cb
