/*
 * Collects added objects into one group until groupTimeWindow seconds pass without an addition,
 * then Update commits that group to the list NextBack takes from. Objects still being collected
 * are out of NextBack's reach until then.
 */
#include "game/flow/ObjectGroupingManager.h"

#include <algorithm>

#include "engine/core/World.h"

namespace cb {

void ObjectGroupingManager::Awake() {
    if (Instance && Instance != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
}

void ObjectGroupingManager::OnDestroy() {
    // A duplicate destroyed by Awake must leave the surviving instance registered.
    if (Instance == this) Instance = nullptr;
}

void ObjectGroupingManager::AddObjectToGroup(GameObject* obj) {
    if (!obj) return;
    if (std::find(currentGroup.begin(), currentGroup.end(), obj) == currentGroup.end()) currentGroup.emplace_back(obj);
    timerRunning = true;
    // Repeats restart the window too: at 0.5 s, additions at 0, 0.4 and 0.8 s form one group,
    // committed at about 1.3 s.
    timer = 0;
}

void ObjectGroupingManager::Update() {
    if (!timerRunning) return;
    timer += Time::deltaTime();
    if (timer < groupTimeWindow) return;
    if (!currentGroup.empty()) groupedObjects.push_back(currentGroup);
    currentGroup.clear();
    timerRunning = false;
    timer = 0;
}

void ObjectGroupingManager::NextBack() {
    if (groupedObjects.empty()) return;
    for (auto& obj : groupedObjects.back())
        if (obj) obj->SetActive(false);
    groupedObjects.pop_back();
}

}  // namespace cb
