#pragma once
// The consent flow's queue to the main thread. The consent service answers on threads of its
// own, while the end of the flow activates scene objects and writes the stored settings, so each
// answer is queued here and run on the main thread once per frame, after all per-frame work.
//
// The queue is static and lives for the whole run; it is drained only while a dispatcher
// component is alive and enabled. Actions queued before one exists wait for it. The drain takes
// the lock every frame and runs the actions in order; an action that throws ends that frame's
// drain (logged) and the actions behind it run on the next frame.
#include <functional>

#include "engine/core/Component.h"

namespace cb {

class MainThreadDispatcher : public Component {
public:
    // Any thread.
    static void Enqueue(std::function<void()> action);
    // Actions still waiting (tests and the log).
    static size_t Pending();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One drain, as the frame does it. Main thread.
    static void Drain();

private:
    bool hooked_ = false;
};

}  // namespace cb
