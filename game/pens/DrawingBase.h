#pragma once
// The two drawing phases of a picture (tracing the outline, painting the areas) share this base,
// so the pen controller can hand each frame to whichever phase is current.
#include "engine/core/Component.h"

namespace cb {

class DrawingBase : public Component {
public:
    bool isCompleted = false;  // kept for the phases; nothing reads it

    // Prepares the phase when it becomes current.
    virtual void Initilize() {}
    // One frame of the phase's work.
    virtual void DoUpdate() = 0;
};

}  // namespace cb
