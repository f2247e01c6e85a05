#pragma once
// Groups the scenery pieces that appear together (less than groupTimeWindow apart) so that one
// undo hides them together again, newest group first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace cb {

class ObjectGroupingManager : public Component {
public:
    static inline ObjectGroupingManager* Instance = nullptr;

    std::vector<std::vector<Ref<GameObject>>> groupedObjects;  // oldest first
    std::vector<Ref<GameObject>> currentGroup;                 // being collected
    float timer = 0;                                           // seconds since the last addition
    bool timerRunning = false;
    float groupTimeWindow = 0.5f;
    int currentStep = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void AddObjectToGroup(GameObject* obj);
    // Hides the newest committed group and forgets it.
    void NextBack();
    void StepForward() { currentStep += 1; }
};

}  // namespace cb
