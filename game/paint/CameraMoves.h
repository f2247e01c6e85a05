#pragma once
// The camera tweens the areas and the area painter frame pictures with. Each tween is targeted
// at what it moves, so a camera or object that goes away kills its tweens with it.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"

namespace cb {

inline void TweenOrthoSize(Camera* cam, float size, float seconds, Ease ease = Ease::Linear) {
    if (!cam) return;
    Ref<Camera> r(cam);
    Tweens()
        .To<float>([r] { return r ? r->orthographicSize : 0.0f; },
                   [r](float v) {
                       if (r) r->orthographicSize = v;
                   },
                   size, seconds, cam)
        .SetEase(ease);
}

inline void TweenPosition(GameObject* obj, Vec3 to, float seconds, Ease ease = kDefaultEase) {
    if (!obj) return;
    Ref<GameObject> r(obj);
    Tweens()
        .To<Vec3>([r] { return r ? r->position() : Vec3{}; },
                  [r](Vec3 v) {
                      if (r) r->SetPosition(v);
                  },
                  to, seconds, obj)
        .SetEase(ease);
}

}  // namespace cb
