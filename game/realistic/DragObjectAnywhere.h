#pragma once
// The realistic mode's drawing tool: when it is shown it glides to `pos` in 0.5 s, then a finger
// pressed anywhere drags it, keeping the offset it had to the finger and trailing it smoothly
// (a share smoothSpeed x frame time of the way each frame). It stops following while the
// drawing is finished (PenDrawingWithCollider::Ended).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace cb {

class DragObjectAnywhere : public Component {
public:
    static constexpr float kEnterSeconds = 0.5f;

    Ref<GameObject> pos;      // where the tool goes when it enters
    Ref<GameObject> outline;  // not read
    bool isDragging = false;
    Vec3 offset{0, 0, 0};
    float smoothSpeed = 10;

    void OnEnable() override;
    void Update() override;

    // The finger on the plane of the tool, through the main camera.
    Vec3 FingerWorldPosition() const;

private:
    Routine Enter();
};

}  // namespace cb
