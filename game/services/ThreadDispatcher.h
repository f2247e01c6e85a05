#pragma once
// The main-thread queue. The ad and analytics SDKs call back on threads of their own; whatever
// such a callback changes in the game is wrapped in an action and queued here, and the actions
// run on the main thread once per frame, after all per-frame work (LateUpdate included).
//
// The queue and its flags are static and live for the whole run; a dispatcher component only
// decides whether the queue is drained. While no live dispatcher exists, queued actions wait:
// nothing is lost and nothing runs.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Component.h"

namespace cb {

class World;

class ThreadDispatcher : public Component {
public:
    // Any thread.
    static void Enqueue(std::function<void()> action);
    // Main thread: creates the hidden "Thread Dispatcher" object, kept across scene loads,
    // unless a dispatcher made here is still enabled.
    static void Initialize();

    // True once Initialize made a dispatcher; false again as soon as any dispatcher is disabled.
    static inline bool isInitialized = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ActionQueue {
        // Recursive: actions run while the lock is held, and one that enqueues another on the
        // main thread must get in (its new action runs in the same drain).
        std::recursive_mutex lock;
        std::deque<std::function<void()>> actions;
    };
    static ActionQueue& adEventsQueue();
    // Written only under the lock, read without it, so the idle per-frame check is one load.
    static inline std::atomic<bool> adEventsQueueEmpty{true};

    struct QueueDrain;
    static void HookInto(World& world);
    static void DrainFor(World& world);
    static void Drain();
};

}  // namespace cb
