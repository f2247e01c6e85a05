#pragma once
// One outline segment of a picture: its spline, the line drawn along it, and the camera framing
// that goes with it. Tracing reveals the line by moving its clip range behind the pen; undoing
// back to a segment returns the cameras to the framing it recorded.
//
// Children: 0 the dotted guide; on eraser pictures a segment with a stray line also has child 1,
// the stray line (its own child 1 the eraser's target, child 2 where the pen ends).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/LineMesh.h"
#include "engine/spline/Spline.h"

namespace cb {

class OutlinePath : public Component {
public:
    Ref<Spline> sComputer;            // the path; control points in world space
    Ref<PaintableTexture> paintable;  // kept for the templates; nothing reads it
    Ref<LineMesh> splineMesh;         // the line along the path; its clip range shows the traced part
    Ref<GameObject> Dots;             // dotted guide while the segment is current (may be unset)
    Ref<GameObject> Emoji;            // decoration shown when the segment is left (may be unset)
    float orthographicSize = 5;
    float preOrthographicSize = 5;
    Vec3 camPos{0, 0, -1};
    Vec3 preCamPos{0, 0, -1};
    bool changeCamera = false;
    bool changeCamPos = false;
    // Set by the picture: what the segment's completion reveals (scenery pieces). Undo hides the
    // scenery group again only for segments that have listeners here.
    std::vector<std::function<void()>> onComplete;

    // Five times (last point + unit direction of the last step): where the pen drifts while the
    // finger stays down past the end. The whole sum is scaled, not just the direction.
    Vec3 endingPoint() const;

    void OnEnable() override;

    void SetActiveDots(bool on);
    void ActivateEmoji();
    // Back to the framing recorded for this segment (undo).
    void ObjectAnimationPos();
    // Records the current camera as this segment's framing where the segment does not set its own.
    void delay();

    bool HasListeners() const { return !onComplete.empty(); }
    void FireOnComplete();

    // Seconds and ease of every camera move a segment makes.
    static constexpr float kCameraSeconds = 0.5f;
};

}  // namespace cb
