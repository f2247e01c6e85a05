#include "game/input/SwipePad.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace cb {

void SwipePad::OnPointerDown(PointerEventData&) {
    Pressed = true;
    holdsPress_ = true;
}

void SwipePad::OnPointerUp(PointerEventData&) {
    Pressed = false;
    holdsPress_ = false;
}

void SwipePad::OnDisable() {
    // A pad that goes away under a finger (a scene load mid-press) never hears the release; left
    // set, the flag would keep the next scene's pen pressed with nobody touching.
    if (holdsPress_) Pressed = false;
    holdsPress_ = false;
}

bool SwipePad::PointerWorld(Vec2& out) {
    Camera* cam = inputCamera ? inputCamera.get() : Camera::main();
    if (!cam) {
        if (!warnedNoCamera_) Log::Warning("SwipePad: no camera to read the finger through");
        warnedNoCamera_ = true;
        return false;
    }
    Vec2 screen = world().input.pointer.position;
    out = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    return true;
}

void SwipePad::Update() {
    const PointerState& pointer = world().input.pointer;
    if (!panelOpen && Pressed) {
        Vec2 w;
        if (pointer.down && PointerWorld(w)) oldPosition = w;
        if (pointer.touchCount == 1 && PointerWorld(w)) {
            worldPosition = w;
            DesiredOutput = w - oldPosition;
            oldPosition = w;
            Pressing = !((DesiredOutput - Output).SqrLength() < 1e-10f);
            Output = Output + (DesiredOutput - Output) * kSmoothing;
        }
    }
    // Every release starts the next press from rest, whatever was open or pressed.
    if (pointer.up) {
        oldPosition = {0, 0};
        DesiredOutput = {0, 0};
        Output = {0, 0};
    }
}

}  // namespace cb
