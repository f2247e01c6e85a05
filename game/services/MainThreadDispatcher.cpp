#include "game/services/MainThreadDispatcher.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace cb {
namespace {

struct ExecutionQueue {
    // Recursive: an action running under the lock on the main thread may queue another.
    std::recursive_mutex lock;
    std::deque<std::function<void()>> actions;
};

ExecutionQueue& _executionQueue() {
    // Never destroyed: a consent thread still finishing at exit may enqueue after statics go.
    static ExecutionQueue* queue = new ExecutionQueue;
    return *queue;
}

std::vector<MainThreadDispatcher*> g_live;  // enabled dispatchers, main thread only

}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    ExecutionQueue& q = _executionQueue();
    std::lock_guard<std::recursive_mutex> lock(q.lock);
    q.actions.push_back(std::move(action));
}

size_t MainThreadDispatcher::Pending() {
    ExecutionQueue& q = _executionQueue();
    std::lock_guard<std::recursive_mutex> lock(q.lock);
    return q.actions.size();
}

void MainThreadDispatcher::Drain() {
    ExecutionQueue& q = _executionQueue();
    std::lock_guard<std::recursive_mutex> lock(q.lock);
    try {
        while (!q.actions.empty()) {
            std::function<void()> action = std::move(q.actions.front());
            q.actions.pop_front();
            action();
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("MainThreadDispatcher: a queued action failed: ") + e.what());
    } catch (...) {
        Log::Error("MainThreadDispatcher: a queued action failed");
    }
}

void MainThreadDispatcher::OnEnable() {
    if (std::find(g_live.begin(), g_live.end(), this) == g_live.end()) g_live.push_back(this);
}

void MainThreadDispatcher::OnDisable() { g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end()); }

void MainThreadDispatcher::OnDestroy() { OnDisable(); }

namespace {
// A dispatcher's drain: a system of its world that outlives the component. With two dispatchers
// in one world only the first enabled one drains, so a frame still has one drain.
class DispatcherDrain : public WorldSystem {
public:
    explicit DispatcherDrain(MainThreadDispatcher* d) : self_(d) {}
    void DrainQueues(World&) override {
        MainThreadDispatcher* d = self_.get();
        if (!d || !d->isActiveAndEnabled()) return;
        auto first = std::find_if(g_live.begin(), g_live.end(),
                                  [&](MainThreadDispatcher* o) { return &o->world() == &d->world(); });
        if (first != g_live.end() && *first == d) MainThreadDispatcher::Drain();
    }

private:
    Ref<MainThreadDispatcher> self_;
};
}  // namespace

// Joins the frame at the first frame, not at creation, like the other dispatcher.
void MainThreadDispatcher::Start() {
    if (hooked_) return;
    hooked_ = true;
    world().AddSystem(std::make_unique<DispatcherDrain>(this));
}

}  // namespace cb
