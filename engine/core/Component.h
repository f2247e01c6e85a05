#pragma once
// A component is a plain class with public designer-set fields, attached to one object.
// The world calls its lifecycle in the frame order: Awake (created), OnEnable, Start (first
// frame, before its first Update), Update, LateUpdate, OnDisable, OnDestroy, and
// OnApplicationPause.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace cb {

class GameObject;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}

    // Extra fields for the scene dump (UI widgets add their rectangle, text, colour, ...).
    virtual void DumpInto(nlohmann::json& out) const {}

    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // A delayed call that belongs to this component: it is dropped if the component goes first.
    void Invoke(std::function<void()> fn, float delaySeconds);
    void CancelInvoke();

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable is owed
    size_t order_ = 0;             // creation order, for the per-frame calls
};

}  // namespace cb
