#include "app/GameLoop.h"

#include <cstdio>

#include "app/StartClock.h"
#include "engine/core/StartupGate.h"
#include "engine/core/ThreadPool.h"

namespace cb {

bool GameLoop::Pump() {
    if (ended_ || (frames_ != 0 && frame_ > frames_)) return false;
    if (frame_ > 1 && settle_) settle_();
    platform_.PumpEvents(world_);
    for (LoopObserver* o : observers_) o->AfterPump(world_);
    if (world_.input.quitRequested) ended_ = true;
    return !ended_;
}

void GameLoop::Step() { world_.Step(platform_.FrameTime(dt_)); }

void GameLoop::Present() {
    platform_.Present();
    StartClock::NoteFirstPresent();
    for (LoopObserver* o : observers_) o->AfterFrame(world_, frame_);
    for (LoopObserver* o : observers_)
        if (o->WantsEnd()) ended_ = true;
    ++frame_;
    // What started in the background may have the processor now, unless this was the last
    // frame: then it is not wanted at all (Finish).
    if (!ended_ && (frames_ == 0 || frame_ <= frames_)) StartupGate::Open();
}

int GameLoop::Finish() {
    // Events sent in the last frames may still be checked on the pool: let them reach the
    // journals before the run ends (a fast headless run otherwise loses the last ones).
    StartupGate::Abandon();  // what still waits for its start is not wanted any more
    ThreadPool::Shared().WaitIdle();
    world_.DrainQueues();
    for (LoopObserver* o : observers_) o->AtExit(world_);
    if (outcome_.writeFailed) {
        std::fprintf(stderr, "colorbook: a screenshot or scene dump could not be written (see the log)\n");
        outcome_.exitCode = 1;
    }
    for (LoopObserver* o : observers_) o->Conclude(outcome_);
    return outcome_.exitCode;
}

}  // namespace cb
