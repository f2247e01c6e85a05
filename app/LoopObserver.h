#pragma once
// What watches a run of the game from outside the world: the screenshots and dumps asked for,
// the demo's pictures, the bot's driving and its verdict, the report. The loop (app/GameLoop.h)
// calls every observer in the order they were attached.
#include "engine/core/World.h"

namespace cb {

// How the run ends: the process's exit code, and whether a file asked for was not written (the
// run then ends with 1, with one line saying so).
struct RunOutcome {
    int exitCode = 0;
    bool writeFailed = false;
};

class LoopObserver {
public:
    virtual ~LoopObserver() = default;
    // The platform's events have become this frame's input; the frame is not stepped yet.
    virtual void AfterPump(World&) {}
    // Frame `frame` (the first is 1) has been stepped and presented.
    virtual void AfterFrame(World&, long long /*frame*/) {}
    // True ends the run after the frame just presented.
    virtual bool WantsEnd() const { return false; }
    // The run is over and what other threads left has reached the main thread: the files of the
    // last frame.
    virtual void AtExit(World&) {}
    // Then, after the line about unwritten files, the verdicts and reports.
    virtual void Conclude(RunOutcome&) {}
};

}  // namespace cb
