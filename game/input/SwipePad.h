#pragma once
// The touch surface over the play screen. The finger never steers anything directly: the pad
// turns it into statics the pen and the brush read — whether it is down, whether it is moving,
// and a smoothed per-frame displacement in world units.
//
// The UI delivers pointer events before any per-frame call, so in the frame a finger lands the
// pad already knows it is pressed and records the landing point as the start of the movement.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEvents.h"

namespace cb {

class SwipePad : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The smoothing factor of the per-frame filter towards the raw movement.
    static constexpr float kSmoothing = 0.3f;

    Ref<Camera> inputCamera;  // unset: the main camera
    static inline Vec2 Output{0, 0};
    Vec2 DesiredOutput{0, 0};
    Vec2 worldPosition{0, 0};
    Vec2 oldPosition{0, 0};
    static inline bool Pressed = false;
    // A panel over the play screen blocks swiping while it is open.
    static inline bool panelOpen = false;
    // The raw movement and the smoothed output still differ: moving, or settling.
    static inline bool Pressing = false;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    // The primary pointer in world units, or false with no camera to convert through.
    bool PointerWorld(Vec2& out);
    bool holdsPress_ = false;
    bool warnedNoCamera_ = false;
};

}  // namespace cb
