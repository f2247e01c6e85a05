#pragma once
// Takes the screenshots of a run, for the screenshot and demo observers: a PNG of the frame just
// drawn (drawn for the picture when the run does not draw), the failure logged and kept in the
// run's outcome.
#include <string>

#include "app/LoopObserver.h"
#include "engine/platform/Platform.h"

namespace cb {

class Screenshooter {
public:
    // `drawFirst`: the run draws no frames itself. `announce`: each file written is named on
    // stdout (the demo).
    Screenshooter(Platform& platform, bool drawFirst, bool announce, RunOutcome& outcome)
        : platform_(platform), drawFirst_(drawFirst), announce_(announce), outcome_(outcome) {}
    void Shoot(World& world, const std::string& path);

private:
    Platform& platform_;
    bool drawFirst_, announce_;
    RunOutcome& outcome_;
};

}  // namespace cb
