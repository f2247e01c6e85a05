#pragma once
// The running game: scenes, objects, the frame loop, routines, delayed calls and time.
//
// One frame, in order:
//  1. systems' BeginFrame (platform events become input; pointer events reach the UI)
//  2. Start for components that have not had their first frame
//  3. Update on every active component, in creation order
//  4. routines waiting for the next frame or for seconds resume; delayed calls; systems' Tick
//     (the world's tweens first, then the others, such as the ad networks' clock)
//  5. LateUpdate, then systems' DrainQueues (the main-thread queues)
//  6. systems' Render
//  7. routines waiting for the end of the frame resume
//  8. destroyed objects go; systems' EndFrame (the stored settings commit what the frame wrote)
// Systems run in the order they were added. A scene load asked for in a frame becomes the
// active scene at the start of the next one.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace cb {

struct TimeState {
    float deltaTime = 1.0f / 60;  // scaled
    float unscaledDeltaTime = 1.0f / 60;
    float timeScale = 1;
    double time = 0;  // scaled seconds since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    long long frameCount = 0;
    int targetFrameRate = 60;
};

// Work of the frame that belongs to no object: input routing, tweens, the main-thread queues,
// drawing, the stored settings' commit. Each call is one step of the frame (see above).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame(World&) {}   // 1
    virtual void Tick(World&) {}         // 4, after routines and delayed calls
    virtual void DrainQueues(World&) {}  // 5, after LateUpdate
    virtual void Render(World&) {}       // 6
    virtual void EndFrame(World&) {}     // 8, after destroyed objects went
    // A scene was just built (a load, at the start of a frame or outside one), before its
    // first frame: what that frame reads for the first time may be made now.
    virtual void SceneLoaded(World&) {}
    // After the components heard of the pause (OnApplicationPause).
    virtual void Paused(World&, bool /*paused*/) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;

    // The world the static helpers (Time, SceneManager, Resources, ...) talk to.
    static World* Current();
    void MakeCurrent();

    // --- objects ---
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* obj);
    GameObject* Find(const std::string& path) const;  // "Root/Child/Grandchild"
    std::vector<GameObject*> Roots() const;           // active scene, then the survivors

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : order_) {
            if (!c || c->IsDestroyPending()) continue;
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
            }
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : order_) {
            if (!c || c->IsDestroyPending()) continue;
            if (auto* t = dynamic_cast<T*>(c))
                if (includeInactive || c->isActiveAndEnabled()) return t;
        }
        return nullptr;
    }

    // While a build scope is open (scene build, template placement) the created components get
    // their Awake/OnEnable only when the outermost scope closes, so their fields can be set first.
    class BuildScope {
    public:
        explicit BuildScope(World& w) : w_(w) { ++w_.buildDepth_; }
        ~BuildScope() { w_.EndBuild(); }

    private:
        World& w_;
    };

    // --- scenes ---
    void RegisterScene(const std::string& name, std::function<void(World&)> build);
    bool HasScene(const std::string& name) const;
    AsyncOp LoadSceneAsync(const std::string& name);
    AsyncOp LoadSceneAsync(int buildIndex);
    const std::string& ActiveSceneName() const;
    int ActiveSceneIndex() const;
    Scene* ActiveScene() const { return active_.get(); }
    // Switches at once (start-up and tests).
    bool LoadSceneNow(const std::string& name);

    // --- frames ---
    void Step(float unscaledDt);
    TimeState time;
    InputState input;
    // A system the caller keeps alive until it removes it again.
    void AddSystem(WorldSystem* s) { systems_.push_back(s); }
    // A system the world keeps until it goes itself (RemoveSystem only takes it out of the frame).
    template <class T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        ownedSystems_.push_back(std::move(s));
        systems_.push_back(raw);
        return raw;
    }
    void RemoveSystem(WorldSystem* s);
    // The first system of a type in the frame, or nullptr.
    template <class T>
    T* FindSystem() const {
        for (WorldSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // Step 5's drains outside a frame: what other threads left for the main thread at the end of
    // a run.
    void DrainQueues();

    // The world's tweens, advanced by the world's first system; current whenever the world is.
    TweenManager tweens;

    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // --- routines and delayed calls ---
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    void Invoke(Component* owner, std::function<void()> fn, float delay);
    void CancelInvokes(const Component* owner);
    size_t RoutineCount() const;

    // --- dump ---
    nlohmann::json Dump() const;

private:
    friend class GameObject;
    friend class Component;
    friend struct Seconds;
    friend struct Realtime;
    friend class Routine;
    struct RoutineEntry;
    struct DelayedCall;
    struct SceneEntry {
        std::string name;
        std::function<void(World&)> build;
    };

    void EndBuild();
    void Register(Component* c);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void SwitchScene();
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void TearDown(GameObject* obj);
    void ResumeRoutines(bool endOfFrame);
    void RunEntry(RoutineEntry& e);
    void FireInvokes();
    void CompactOrder();
    std::unique_ptr<GameObject> Detach(GameObject* obj);
    RoutineId StartChildRoutine(Routine::Handle h);

    std::vector<SceneEntry> registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int pendingScene_ = -1;
    AsyncOp pendingOp_;

    std::vector<Component*> order_;
    std::vector<Component*> pendingLifecycle_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    int buildDepth_ = 0;
    bool paused_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineEntry* running_ = nullptr;
    unsigned long long nextRoutineId_ = 1;
    std::vector<std::unique_ptr<DelayedCall>> invokes_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::unique_ptr<WorldSystem>> ownedSystems_;
};

// Static helpers over the current world, for game code.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static double time();
    static double unscaledTime();
    static long long frameCount();
};

struct Application {
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
};

struct SceneManager {
    static AsyncOp LoadSceneAsync(const std::string& name);
    static AsyncOp LoadSceneAsync(int buildIndex);
    static const std::string& ActiveSceneName();
    static int ActiveSceneIndex();
};

}  // namespace cb
