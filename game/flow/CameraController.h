#pragma once
// The start-up zoom of a play scene: the cameras close in on a newly placed picture while its
// marker is still in view, for at most about 2 s, and the undo button starts working 1 s after
// the zoom has ended. It also starts the background music when the scene starts.
//
// When the zoom ends the cameras glide onto the tracing view (AreaFraming::ForTracing): the whole
// picture below the caption with room for the pen above it, whatever the screen's size.
//
// Once the painting frames the picture (gallery and special pictures paint from the start) it
// holds the cameras: the zoom then only runs out its time. Every camera of `cameras` shows the
// view of the first one (the main camera) after each frame's moves, so the pen and the bursts
// stay on the picture whichever camera a move was made on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/paint/AreaFraming.h"

namespace cb {

class CameraController : public Component {
public:
    Ref<GameObject> undo;                          // the undo button; its button component is enabled after the zoom
    std::vector<Ref<Camera>> cameras;              // resized by the zoom
    float _zoomValue = 2;                          // the size the zoom applies (its absolute value)
    float speed = 2;                               // size units per second
    static constexpr float kSettleSeconds = 0.5f;  // the glide onto the tracing view
    bool isOneTime = false;                        // the zoom is over
    bool FirstDone = false;                        // the undo button has been scheduled

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void ApplyOrtho(float ortho);

private:
    bool ZoomAllowedHere() const;
    void EndIn(float seconds);
    void SettleOnTracing();
    bool endScheduled_ = false;
};

}  // namespace cb
