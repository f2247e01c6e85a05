#pragma once
// Routes the primary pointer to the UI at the start of each frame, before any per-frame call:
// down and up go to the topmost raycast target under the pointer (the last drawn), climbing its
// parent chain to the first handler; a click needs the up over the object that took the down; a
// drag past a few pixels goes to the first drag handler and cancels the click.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace cb {

class Graphic;

class EventSystem : public WorldSystem {
public:
    float dragThresholdPixels = 10;

    void BeginFrame(World& world) override;

    // Topmost graphic that takes raycasts at a screen point (top-left origin), or nullptr.
    static Graphic* RaycastTop(World& world, Vec2 screen);
    // Every graphic that takes raycasts at the point, topmost first.
    static std::vector<Graphic*> RaycastAll(World& world, Vec2 screen);
    // Whether the pointer is over a UI raycast target now.
    bool IsPointerOverUI() const { return overUI_; }
    static EventSystem* current();

    EventSystem();
    ~EventSystem() override;

private:
    PointerEventData data_;
    Ref<GameObject> press_, drag_, enter_;
    Vec2 lastPos_{0, 0};
    bool down_ = false;
    bool overUI_ = false;
};

}  // namespace cb
