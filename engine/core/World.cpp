/*
 * Runs the game's objects frame by frame: it owns the scenes, calls component hooks, resumes
 * routines, fires delayed calls and drives the systems. Step fixes the order: a pending scene
 * switch, the clock, Start and Update, routines, delayed calls, system ticks, LateUpdate,
 * rendering, end-of-frame routines and finally destruction. Callbacks may create or destroy things
 * at nearly any point, so lists are walked by index, removed entries are blanked first and swept
 * later, and Destroy only queues. The static accessors at the end forward to the current world.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace cb {
namespace {
World* g_current = nullptr;

// The world's own tweens advance before any other system's tick.
class TweenSystem : public WorldSystem {
public:
    void Tick(World& w) override { w.tweens.Update(w.time.deltaTime, w.time.unscaledDeltaTime); }
};

// Every system's call for one step; systems added meanwhile join from the next step on.
void RunSystems(const std::vector<WorldSystem*>& systems, World& w, void (WorldSystem::*step)(World&)) {
    // The second bound keeps the index inside the vector when a system is removed during the step.
    for (size_t i = 0, n = systems.size(); i < n && i < systems.size(); ++i) (systems[i]->*step)(w);
}
}  // namespace

// One started routine. Entries are held by unique_ptr, so running_ and the references used while
// resuming stay valid when a routine starts another and the vector grows. An empty h marks an
// entry that has ended and waits for the sweep at the end of Step.
struct World::RoutineEntry {
    unsigned long long id = 0;
    Component* owner = nullptr;
    // Tells whether the owner is still alive without touching the raw pointer, which may dangle by
    // then.
    std::weak_ptr<char> ownerToken;
    Routine::Handle h;
    // Frame in which the routine last suspended; apart from end-of-frame waits, it resumes only in
    // a later one.
    long long waitFrame = 0;
    bool running = false;
    // Set when the routine is stopped while its own code is on the call stack; RunEntry then
    // destroys it once it suspends.
    bool cancelled = false;
};

struct World::DelayedCall {
    Component* owner;
    std::weak_ptr<char> ownerToken;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
};

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing lets the handlers tell exception types apart. Afterwards the coroutine still
        // reaches its final suspend, which sets the done flag, so a parent waiting for this
        // routine goes on as if it had ended normally.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    World* w = World::Current();
    // The flag is shared rather than read from the promise later, because the child's frame is
    // destroyed as soon as it ends. It must be fetched before Release empties h_.
    auto done = h_.promise().done;
    parent.promise().wait = {WaitKind::Child, 0, nullptr, nullptr, done};
    if (w) w->StartChildRoutine(Release());
}

void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    World* w = World::Current();
    // The deadline is fixed on the game clock at the moment of waiting: 0.5 seconds awaited at
    // time 2.0 end at 2.5, however the time scale changes in between.
    h.promise().wait = {WaitKind::Seconds, (w ? w->time.time : 0) + seconds};
}

void Realtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    World* w = World::Current();
    h.promise().wait = {WaitKind::Realtime, (w ? w->time.unscaledTime : 0) + seconds};
}

World::World() {
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // An unnamed scene stands in until the first switch, so objects can be created before a scene
    // is loaded.
    active_ = std::make_unique<Scene>("", -1);
    AddSystem(std::make_unique<TweenSystem>());
    if (!g_current) MakeCurrent();
}

World::~World() {
    // Scene objects go first, then the survivors; routines are dropped without running.
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    // With the lists emptied first, the stop and cancel calls made by TearDown find nothing left
    // to do.
    routines_.clear();
    invokes_.clear();
    auto tear = [&](std::unique_ptr<Scene>& s) {
        while (s && !s->roots_.empty()) {
            // The list is read afresh each round and Detach searches for the root, so an OnDestroy
            // that adds another root does not upset the loop.
            GameObject* root = s->roots_.back().get();
            TearDown(root);
            auto owned = Detach(root);
        }
    };
    tear(active_);
    tear(persistent_);
    // Only a world that is still current clears the pointer; another one may have taken over.
    if (g_current == this) g_current = nullptr;
    if (TweenManager::Current() == &tweens) TweenManager::SetCurrent(nullptr);
}

World* World::Current() { return g_current; }
void World::MakeCurrent() {
    g_current = this;
    TweenManager::SetCurrent(&tweens);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        // A child takes its parent's scene, so a whole tree shares one scene_ value.
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(obj));
    } else {
        Scene* s = building_ ? building_ : active_.get();
        raw->scene_ = s;
        s->roots_.push_back(std::move(obj));
    }
    return raw;
}

// Takes obj out of its parent's or scene's list and hands its ownership to the caller; dropping
// the result frees the tree. The parent_ and scene_ pointers are left as they were. Returns null
// when obj is not in the list.
std::unique_ptr<GameObject> World::Detach(GameObject* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == obj) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void World::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    // The flag makes a second Destroy of the same object do nothing. The object itself lives on
    // until the end of Step, so the code that asked may still be running inside it.
    obj->destroyPending_ = true;
    pendingDestroy_.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    pendingComponentDestroy_.emplace_back(c);
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    if (obj->scene_ == persistent_.get()) return;
    // Detach finds the list through scene_, so it has to run before the loop below rewrites that
    // pointer.
    auto owned = Detach(obj);
    if (!owned) return;
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Each descendant needs the new pointer too: the old Scene is freed at the next switch,
        // and children created later copy scene_ from their parent.
        g->scene_ = persistent_.get();
        for (auto& c : g->children_) stack.push_back(c.get());
    }
    persistent_->roots_.push_back(std::move(owned));
}

GameObject* World::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    // Roots may share a name, so a failed search goes on to the next match. "A/B/C" looks for a
    // root "A" and asks it for "B/C"; the active scene's roots come before the persistent ones.
    for (GameObject* r : Roots()) {
        if (r->name != rootName) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (auto& r : active_->roots_) out.push_back(r.get());
    for (auto& r : persistent_->roots_) out.push_back(r.get());
    return out;
}

void World::Register(Component* c) {
    // The component remembers its slot, so teardown can blank it without a search.
    c->order_ = order_.size();
    order_.push_back(c);
    if (buildDepth_ > 0) {
        // During a build the hooks wait for EndBuild, so Awake can count on the rest of the copy
        // being there.
        pendingLifecycle_.push_back(c);
        return;
    }
    if (c->owner_->activeInHierarchy()) Activate(c);
}

void World::Activate(Component* c) {
    Ref<Component> ref(c);
    if (!c->awoken_) {
        // Flags are set before the hook runs, so a nested call coming from inside it does not run
        // it twice.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed its own component, so nothing of c may be read before this
        // test.
        if (!ref || c->destroyPending_) return;
    }
    // Activity is asked for again here because Awake may have switched the object off.
    if (c->enabled_ && !c->onEnableCalled_ && c->owner_->activeInHierarchy()) {
        c->onEnableCalled_ = true;
        c->OnEnable();
    }
}

void World::Deactivate(Component* c) {
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    // Routines belong to the object: they end when it leaves the hierarchy, not when the
    // component alone is disabled.
    if (!c->owner_->activeInHierarchy()) StopRoutinesOf(c);
}

void World::EndBuild() {
    // Only the outermost build wakes components: a prefab placed inside a scene build brings the
    // depth from 2 to 1 and returns, and the scene's own end brings it to 0.
    if (--buildDepth_ > 0) return;
    // The list is taken out first because an Awake may start a build of its own, which fills it
    // again. The references below turn null for components freed by an earlier hook.
    auto pending = std::move(pendingLifecycle_);
    pendingLifecycle_.clear();
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->destroyPending_) continue;
        if (c->owner_->activeInHierarchy()) Activate(c);
    }
}

void World::TearDown(GameObject* obj) {
    // Disable and destroy everything below obj, deepest last; no memory is freed here.
    bool active = obj->activeInHierarchy();
    obj->destroyPending_ = true;
    // OnDisable runs on all the object's components before the first OnDestroy, so a component
    // being destroyed finds its siblings still in memory.
    for (auto& c : obj->components_) {
        Component* comp = c.get();
        if (active && comp->onEnableCalled_) {
            comp->onEnableCalled_ = false;
            comp->OnDisable();
        }
    }
    for (auto& c : obj->components_) {
        Component* comp = c.get();
        StopRoutinesOf(comp);
        CancelInvokes(comp);
        if (comp->awoken_) comp->OnDestroy();
        comp->destroyPending_ = true;
        // The slot is blanked rather than erased, since Step may be walking order_ by index;
        // CompactOrder closes the gap later.
        if (comp->order_ < order_.size() && order_[comp->order_] == comp) order_[comp->order_] = nullptr;
    }
    for (size_t i = 0; i < obj->children_.size(); ++i) TearDown(obj->children_[i].get());
}

void World::DestroyNow(GameObject* obj) {
    // Hooks run while the tree is still linked, so they can reach parents and children; only then
    // is it detached.
    TearDown(obj);
    auto owned = Detach(obj);  // freed here
}

void World::DestroyComponentNow(Component* c) {
    GameObject* o = c->owner_;
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    StopRoutinesOf(c);
    CancelInvokes(c);
    if (c->awoken_) c->OnDestroy();
    if (c->order_ < order_.size() && order_[c->order_] == c) order_[c->order_] = nullptr;
    auto& list = o->components_;
    // This frees c, so it must stay the last use of it.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
}

void World::CompactOrder() {
    size_t j = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i]) continue;
        // Closes gaps while keeping the order: [A, null, C] becomes [A, C] and C's slot changes
        // from 2 to 1. It must not run while a loop is walking order_, or the loop would pass over
        // components.
        order_[j] = order_[i];
        order_[j]->order_ = j;
        ++j;
    }
    order_.resize(j);
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, std::function<void(World&)> build) {
    for (auto& s : registry_)
        if (s.name == name) {
            // Registering a known name replaces its builder but keeps its position, which is the
            // build index.
            s.build = std::move(build);
            return;
        }
    registry_.push_back({name, std::move(build)});
}

bool World::HasScene(const std::string& name) const {
    return std::any_of(registry_.begin(), registry_.end(), [&](auto& s) { return s.name == name; });
}

AsyncOp World::LoadSceneAsync(const std::string& name) {
    for (size_t i = 0; i < registry_.size(); ++i)
        if (registry_[i].name == name) return LoadSceneAsync(int(i));
    Log::Error("Scene '" + name + "' is not registered");
    return std::make_shared<AsyncOperation>();
}

AsyncOp World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= int(registry_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return op;
    }
    // Only a request is stored; the switch comes at the start of the next Step. A second request
    // before that replaces the first.
    pendingScene_ = buildIndex;
    pendingOp_ = op;
    return op;
}

bool World::LoadSceneNow(const std::string& name) {
    auto op = LoadSceneAsync(name);
    if (pendingScene_ < 0) return false;
    // This frees the old scene's objects on the spot, so the call must not come from a method of
    // one of them.
    SwitchScene();
    return true;
}

const std::string& World::ActiveSceneName() const { return active_->name_; }
int World::ActiveSceneIndex() const { return active_->buildIndex_; }

void World::SwitchScene() {
    // The request is taken and cleared first, so a load asked for by a hook during the switch is
    // kept for the next Step.
    int index = pendingScene_;
    AsyncOp op = std::move(pendingOp_);
    pendingScene_ = -1;
    Resources::UnloadHold hold;  // assets both scenes use are not read again
    // The old scene goes entirely; survivors stay in the persistent scene.
    while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
    CompactOrder();
    active_ = std::make_unique<Scene>(registry_[index].name, index);
    building_ = active_.get();
    {
        // Awake and OnEnable run when this scope closes, once the builder has made the whole
        // scene.
        BuildScope scope(*this);
        registry_[index].build(*this);
        building_ = nullptr;
    }
    building_ = nullptr;
    RunSystems(systems_, *this, &WorldSystem::SceneLoaded);
    // Finished last, so whoever waits for the load finds the scene awake and the systems told. A
    // waiting routine must belong to a surviving object, as those of the old scene have ended.
    if (op) op->Finish();
}

// ---------------------------------------------------------------- frames

void World::RemoveSystem(WorldSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void World::DrainQueues() { RunSystems(systems_, *this, &WorldSystem::DrainQueues); }

void World::Step(float unscaledDt) {
    MakeCurrent();
    if (pendingScene_ >= 0) SwitchScene();

    time.frameCount++;
    time.unscaledDeltaTime = unscaledDt;
    // With a step of 0.02 and a time scale of 0.5, deltaTime is 0.01: game time advances by 0.01
    // and unscaled time by 0.02.
    time.deltaTime = unscaledDt * time.timeScale;
    time.unscaledTime += unscaledDt;
    time.realtimeSinceStartup += unscaledDt;
    time.time += time.deltaTime;

    RunSystems(systems_, *this, &WorldSystem::BeginFrame);

    // 2. first frames; 3. per-frame calls (components added meanwhile wait for the next frame)
    size_t n = order_.size();
    // All Start calls come before the first Update. A component that is inactive now keeps
    // started_ false and is tried again each frame.
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c && !c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->Update();
    }

    // 4.
    ResumeRoutines(false);
    FireInvokes();
    RunSystems(systems_, *this, &WorldSystem::Tick);

    // 5.
    n = order_.size();
    // The count is taken anew, but components added since the Start pass are still held back by
    // started_ until the next frame.
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    // Queued work is handled before rendering, so its results can show in this frame.
    DrainQueues();

    // 6.
    RunSystems(systems_, *this, &WorldSystem::Render);

    // 7.
    ResumeRoutines(true);

    // 8.
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i)
        if (Component* c = pendingComponentDestroy_[i].get()) DestroyComponentNow(c);
    pendingComponentDestroy_.clear();
    // The size is read each round because an OnDestroy may queue more objects. The null test skips
    // those already freed along with a parent.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (GameObject* g = pendingDestroy_[i].get()) DestroyNow(g);
    pendingDestroy_.clear();
    CompactOrder();
    // Ended entries are removed only here, after both resume passes, since those walk the vector
    // by index.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->h; }), routines_.end());
    RunSystems(systems_, *this, &WorldSystem::EndFrame);
}

void World::SetPaused(bool p) {
    if (paused_ == p) return;
    paused_ = p;
    // A copy of references is walked because a handler may add or destroy components; blanked
    // slots and freed ones read as null. Disabled components are told too, as long as they have
    // had Awake.
    std::vector<Ref<Component>> refs(order_.begin(), order_.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->awoken_) c->OnApplicationPause(p);
    for (size_t i = 0, n = systems_.size(); i < n && i < systems_.size(); ++i) systems_[i]->Paused(*this, p);
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    if (!owner || owner->destroyPending_ || !owner->owner_->activeInHierarchy()) {
        Log::Warning("Routine not started: its object is inactive or destroyed");
        return {};
    }
    auto h = routine.Release();
    if (!h) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->ownerToken = owner->LifeToken();
    e->h = h;
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    RoutineId id{raw->id};
    // The routine starts suspended, so this runs its body up to the first wait before the caller
    // gets the id.
    RunEntry(*raw);
    return id;
}

RoutineId World::StartChildRoutine(Routine::Handle h) {
    // A child takes the owner of the routine now running, so deactivating that object ends both.
    Component* owner = running_ ? running_->owner : nullptr;
    if (!owner) {
        h.destroy();
        return {};
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->ownerToken = owner->LifeToken();
    e->h = h;
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    // The child runs to its first wait right away, inside the parent's suspension.
    RoutineEntry* parent = running_;
    RunEntry(*raw);
    running_ = parent;
    return RoutineId{raw->id};
}

void World::RunEntry(RoutineEntry& e) {
    RoutineEntry* prev = running_;
    running_ = &e;
    e.running = true;
    // Cleared so that an old wait cannot linger; a suspension that sets no new one stays None and
    // resumes like NextFrame.
    e.h.promise().wait = {};
    e.h.resume();
    e.running = false;
    running_ = prev;
    e.waitFrame = time.frameCount;
    // A coroutine cannot be destroyed while it runs, so a stop requested from inside it is carried
    // out here, after it has suspended.
    if (e.cancelled || e.h.done()) {
        e.h.destroy();
        e.h = {};
    }
}

void World::ResumeRoutines(bool endOfFrame) {
    // Routines started during the pass are left out; they have already run to their first wait.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.h || e.running) continue;
        if (e.ownerToken.expired()) {
            e.h.destroy();
            e.h = {};
            continue;
        }
        const WaitState& w = e.h.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else if (e.waitFrame < time.frameCount) {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::NextFrame: ready = true; break;
                // The margin absorbs rounding in the summed frame times: a deadline of 2.5 counts
                // as reached at 2.499995.
                case WaitKind::Seconds: ready = time.time >= w.until - 1e-5; break;
                case WaitKind::Realtime: ready = time.unscaledTime >= w.until - 1e-5; break;
                case WaitKind::Until: ready = !w.predicate || w.predicate(); break;
                case WaitKind::Operation: ready = !w.op || w.op->isDone; break;
                case WaitKind::Child: ready = !w.childDone || *w.childDone; break;
                case WaitKind::EndOfFrame: break;
            }
        }
        if (ready) RunEntry(e);
    }
}

void World::StopRoutine(RoutineId id) {
    for (auto& e : routines_) {
        if (e->id != id.value || !e->h) continue;
        if (e->running) e->cancelled = true;
        else {
            e->h.destroy();
            e->h = {};
        }
    }
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_) {
        if (e->owner != owner || !e->h) continue;
        if (e->running) e->cancelled = true;
        else {
            e->h.destroy();
            e->h = {};
        }
    }
}

size_t World::RoutineCount() const {
    // Cancelled routines are left out although their handle lives until they suspend.
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return e->h && !e->cancelled; }));
}

void World::Invoke(Component* owner, std::function<void()> fn, float delay) {
    auto d = std::make_unique<DelayedCall>();
    d->owner = owner;
    // Without an owner the call is tied to no component's life and fires whatever is destroyed
    // meanwhile.
    d->ownerToken = owner ? owner->LifeToken() : std::weak_ptr<char>{};
    // Measured on the scaled clock: a delay of 1.5 asked for at time 3 is due at 4.5, and a time
    // scale of 0 holds it back.
    d->due = time.time + delay;
    d->fn = std::move(fn);
    invokes_.push_back(std::move(d));
}

void World::CancelInvokes(const Component* owner) {
    for (auto& d : invokes_)
        if (d->owner == owner) d->cancelled = true;
}

void World::FireInvokes() {
    // Calls due this frame fire in the order they were made; new ones wait for their time.
    std::vector<std::unique_ptr<DelayedCall>> due;
    // Due calls are moved out before any runs, so a callback can add to invokes_ without
    // disturbing the loop. Even one added with no delay waits for the next Step.
    for (auto& d : invokes_)
        if (!d->cancelled && time.time >= d->due - 1e-5) due.push_back(std::move(d));
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& d) { return !d || d->cancelled; }),
                   invokes_.end());
    for (auto& d : due) {
        if (d->owner && d->ownerToken.expired()) continue;
        if (d->cancelled) continue;
        // One failing call is logged and the remaining ones still fire.
        try {
            d->fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("delayed call failed: ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- dump

nlohmann::json World::Dump() const {
    nlohmann::json out = nlohmann::json::array();
    std::vector<const GameObject*> stack;
    auto visit = [&](const GameObject* g, auto&& self) -> void {
        // Hides the whole subtree, because children are visited only from here.
        if (g->hideInDump) return;
        nlohmann::json o;
        o["path"] = g->Path();
        o["active"] = g->activeInHierarchy();
        for (auto& c : g->components())
            if (!c->IsDestroyPending()) c->DumpInto(o);
        out.push_back(std::move(o));
        // Parents are written before their children, depth first; the lambda is passed to itself
        // because it cannot call itself by name.
        for (int i = 0; i < g->childCount(); ++i) self(g->GetChild(i), self);
    };
    for (GameObject* r : Roots()) visit(r, visit);
    return out;
}

// ---------------------------------------------------------------- statics

float Time::deltaTime() { return World::Current()->time.deltaTime; }
float Time::unscaledDeltaTime() { return World::Current()->time.unscaledDeltaTime; }
float Time::timeScale() { return World::Current()->time.timeScale; }
void Time::SetTimeScale(float s) { World::Current()->time.timeScale = s; }
double Time::time() { return World::Current()->time.time; }
double Time::unscaledTime() { return World::Current()->time.unscaledTime; }
long long Time::frameCount() { return World::Current()->time.frameCount; }

void Application::SetTargetFrameRate(int fps) { World::Current()->time.targetFrameRate = fps; }
int Application::targetFrameRate() { return World::Current()->time.targetFrameRate; }

AsyncOp SceneManager::LoadSceneAsync(const std::string& name) { return World::Current()->LoadSceneAsync(name); }
AsyncOp SceneManager::LoadSceneAsync(int i) { return World::Current()->LoadSceneAsync(i); }
const std::string& SceneManager::ActiveSceneName() { return World::Current()->ActiveSceneName(); }
int SceneManager::ActiveSceneIndex() { return World::Current()->ActiveSceneIndex(); }

}  // namespace cb
