#pragma once
// --fps: the frame-rate overlay, small, in a corner, kept across scene loads for the whole run.
#include "app/LoopObserver.h"

namespace cb {

class FpsObserver : public LoopObserver {
public:
    // Adds the overlay to the world.
    explicit FpsObserver(World& world);
};

}  // namespace cb
