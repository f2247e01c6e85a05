#include "game/services/ThreadDispatcher.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace cb {
namespace {

std::vector<ThreadDispatcher*> g_live;  // enabled dispatchers, main thread only

}  // namespace

// One drain per world, a system the world owns.
struct ThreadDispatcher::QueueDrain : WorldSystem {
    void DrainQueues(World& world) override { DrainFor(world); }
};

ThreadDispatcher::ActionQueue& ThreadDispatcher::adEventsQueue() {
    // Never destroyed: pool workers still finishing at exit may enqueue after statics go.
    static ActionQueue* queue = new ActionQueue;
    return *queue;
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
    ActionQueue& q = adEventsQueue();
    std::lock_guard<std::recursive_mutex> lock(q.lock);
    q.actions.push_back(std::move(action));
    adEventsQueueEmpty.store(false, std::memory_order_seq_cst);
}

void ThreadDispatcher::Initialize() {
    if (isInitialized) return;
    World* world = World::Current();
    if (!world) {
        Log::Error("Thread Dispatcher not created: there is no running world");
        return;
    }
    isInitialized = true;
    GameObject* obj = world->CreateObject("Thread Dispatcher");
    obj->hideInDump = true;
    obj->AddComponent<ThreadDispatcher>();
    world->DontDestroyOnLoad(obj);
}

// The drain joins the world at the first frame rather than at creation, so the first drain a
// dispatcher sees is a whole one.
void ThreadDispatcher::Start() { HookInto(world()); }

void ThreadDispatcher::OnEnable() {
    if (std::find(g_live.begin(), g_live.end(), this) == g_live.end()) g_live.push_back(this);
}

void ThreadDispatcher::OnDisable() {
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    isInitialized = false;
}

void ThreadDispatcher::HookInto(World& world) {
    if (!world.FindSystem<QueueDrain>()) world.AddSystem(std::make_unique<QueueDrain>());
}

void ThreadDispatcher::DrainFor(World& world) {
    if (adEventsQueueEmpty.load(std::memory_order_seq_cst)) return;
    bool live = std::any_of(g_live.begin(), g_live.end(),
                            [&](ThreadDispatcher* d) { return &d->world() == &world && d->isActiveAndEnabled(); });
    if (live) Drain();
}

void ThreadDispatcher::Drain() {
    ActionQueue& q = adEventsQueue();
    std::lock_guard<std::recursive_mutex> lock(q.lock);
    while (!q.actions.empty()) {
        std::function<void()> action = std::move(q.actions.front());
        q.actions.pop_front();
        if (action) {
            try {
                action();
            } catch (const std::exception& e) {
                Log::Error(e.what());
            } catch (...) {
                Log::Error("A queued action failed with an unknown error");
            }
        }
        adEventsQueueEmpty.store(true, std::memory_order_seq_cst);
    }
}

}  // namespace cb
