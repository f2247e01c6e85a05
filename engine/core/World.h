#pragma once
// The running game: scenes, objects, the frame loop, routines, delayed calls and time.
//
// One frame, in order:
//  1. systems' BeginFrame (platform events become input; pointer events reach the UI)
//  2. Start for components that have not had their first frame
//  3. Update on every active component, in creation order
//  4. routines waiting for the next frame or for seconds resume; delayed calls; tweens advance
//  5. LateUpdate, then the main-thread queues drain
//  6. systems' Render
//  7. routines waiting for the end of the frame resume
//  8. destroyed objects go; the stored settings commit what the frame wrote
// A scene load asked for in a frame becomes the active scene at the start of the next one.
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

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame(World&) {}
    virtual void Render(World&) {}
    virtual void EndFrame(World&) {}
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
    void AddSystem(WorldSystem* s) { systems_.push_back(s); }
    void RemoveSystem(WorldSystem* s);
    // Called in step 4 with (scaled, unscaled) frame time, after the tweens.
    std::vector<std::function<void(float, float)>> tickHooks;
    // Called in step 5 after LateUpdate: the main-thread queues.
    std::vector<std::function<void()>> queueDrains;
    // Called in step 8, after the stored settings commit.
    std::vector<std::function<void()>> frameEndHooks;

    // The world's tweens; current whenever the world is.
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
