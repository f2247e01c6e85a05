/*
 * Turns the frame's pointer state into handler calls on UI objects. BeginFrame hit-tests through
 * the reversed draw order, then runs its press, hold and release blocks in that order, so a down
 * and an up in one frame can still make a full click. The press and drag targets are picked at the
 * down, while the object under the pointer is refreshed for as long as the pointer is held.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawOrder.h"

namespace cb {

namespace {
EventSystem* g_current = nullptr;

template <class H>
GameObject* FindHandler(GameObject* g) {
    // Starts at the object itself; one whose matching handlers are all disabled or being destroyed
    // is passed over in favour of its parent.
    for (; g; g = g->parent())
        for (auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && !c->IsDestroyPending() && c->isActiveAndEnabled()) return g;
    return nullptr;
}

// Calls fn on every live handler of type H on the object; the object may go meanwhile.
template <class H, class Fn>
void Send(const Ref<GameObject>& target, Fn&& fn) {
    GameObject* g = target.get();
    if (!g || g->IsDestroyPending()) return;
    // Handlers can destroy or disable components, so the list is taken first and each entry is
    // checked again just before its call.
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components())
        if (dynamic_cast<H*>(c.get())) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<H*>(c));
    }
}
}  // namespace

EventSystem::EventSystem() {
    // The first system stays the current one while it lives; one created meanwhile does not take
    // its place.
    if (!g_current) g_current = this;
}
EventSystem::~EventSystem() {
    if (g_current == this) g_current = nullptr;
}
EventSystem* EventSystem::current() { return g_current; }

std::vector<Graphic*> EventSystem::RaycastAll(World& world, Vec2 screen) {
    std::vector<Graphic*> hits;
    auto items = CollectUiDrawOrder(world);
    // The last drawn comes first, which makes hits.front() the topmost.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->raycastTarget) continue;
        // A negative clip width skips the clip test.
        if (it->clip.w >= 0 && !it->clip.Contains(screen)) continue;
        if (it->graphic->Raycast(screen)) hits.push_back(it->graphic);
    }
    return hits;
}

Graphic* EventSystem::RaycastTop(World& world, Vec2 screen) {
    auto hits = RaycastAll(world, screen);
    return hits.empty() ? nullptr : hits.front();
}

void EventSystem::BeginFrame(World& world) {
    const PointerState& p = world.input.pointer;
    Vec2 pos = p.position;
    if (p.down || p.up || down_) {
        Graphic* top = RaycastTop(world, pos);
        enter_ = top ? top->gameObject() : nullptr;
        overUI_ = top != nullptr;
    }
    if (p.down) {
        data_ = {};
        data_.position = data_.pressPosition = lastPos_ = pos;
        data_.pointerEnter = enter_.get();
        data_.eligibleForClick = true;
        GameObject* press = FindHandler<IPointerDownHandler>(enter_.get());
        // With no down handler on the chain, a click handler becomes the press target, so
        // click-only objects still work.
        if (!press) press = FindHandler<IPointerClickHandler>(enter_.get());
        press_ = press;
        drag_ = FindHandler<IDragHandler>(enter_.get());
        data_.pointerPress = press_.get();
        data_.pointerDrag = drag_.get();
        down_ = true;
        Send<IPointerDownHandler>(press_, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    }
    if (down_) {
        data_.delta = pos - lastPos_;
        data_.position = pos;
        data_.pointerEnter = enter_.get();
        if (drag_ && !data_.dragging && (pos - data_.pressPosition).Length() >= dragThresholdPixels) {
            data_.dragging = true;
            Send<IBeginDragHandler>(drag_, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
            // A drag that belongs to something else than the pressed object cancels the press.
            if (press_.get() != drag_.get()) {
                // The pressed object gets its up now; clearing press_ keeps the release below from
                // sending a second one.
                Send<IPointerUpHandler>(press_, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
                data_.eligibleForClick = false;
                press_ = nullptr;
                data_.pointerPress = nullptr;
            }
        }
        if (data_.dragging && (data_.delta.x != 0 || data_.delta.y != 0))
            Send<IDragHandler>(drag_, [&](IDragHandler& h) { h.OnDrag(data_); });
        lastPos_ = pos;
    }
    if (p.up && down_) {
        Send<IPointerUpHandler>(press_, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        // The release must climb to the pressed object, so letting go over a child without a click
        // handler of its own still counts.
        GameObject* clickTarget = FindHandler<IPointerClickHandler>(enter_.get());
        if (data_.eligibleForClick && press_.get() && clickTarget == press_.get())
            Send<IPointerClickHandler>(press_, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
        if (data_.dragging) Send<IEndDragHandler>(drag_, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
        down_ = false;
        press_ = nullptr;
        drag_ = nullptr;
        data_.dragging = false;
    }
}

}  // namespace cb
