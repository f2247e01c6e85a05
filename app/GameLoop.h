#pragma once
// The run loop over a world and a platform:
//
//   GameLoop loop(world, platform, dt, frames, outcome);
//   loop.Attach(observer); ...
//   while (loop.Pump()) {
//       loop.Step();
//       loop.Present();
//   }
//   int rc = loop.Finish();
//
// The run ends when the frames run out (0: never), the window closes or an observer says so.
#include <functional>
#include <vector>

#include "app/LoopObserver.h"
#include "engine/platform/Platform.h"

namespace cb {

class GameLoop {
public:
    GameLoop(World& world, Platform& platform, float dt, long long frames, RunOutcome& outcome)
        : world_(world), platform_(platform), dt_(dt), frames_(frames), outcome_(outcome) {}

    void Attach(LoopObserver& observer) { observers_.push_back(&observer); }
    // Runs before every frame after the first (a headless run lets its background work settle).
    void BetweenFrames(std::function<void()> settle) { settle_ = std::move(settle); }

    // The platform's events become the next frame's input; false (and nothing pumped) once the
    // run is over.
    bool Pump();
    void Step();
    // Shows the frame, then the observers see it.
    void Present();
    // After the last frame: lets the other threads' work reach the main thread, then the
    // observers' exit files and verdicts. Returns the exit code.
    int Finish();

private:
    World& world_;
    Platform& platform_;
    float dt_;
    long long frames_;
    RunOutcome& outcome_;
    std::vector<LoopObserver*> observers_;
    std::function<void()> settle_;
    long long frame_ = 1;  // the frame being made
    bool ended_ = false;
};

}  // namespace cb
