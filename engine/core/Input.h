#pragma once
// The primary pointer as the game sees it: mouse and touch become one finger.
#include "engine/core/Math.h"

namespace cb {

struct PointerState {
    bool down = false;    // went down this frame
    bool up = false;      // went up this frame
    bool held = false;    // is down now
    Vec2 position{0, 0};  // screen pixels, origin top-left
    int touchCount = 0;
};

struct InputState {
    PointerState pointer;
    bool multiTouchEnabled = true;
    bool backPressed = false;  // the back key (Escape on desktop) this frame
    bool quitRequested = false;
};

}  // namespace cb
