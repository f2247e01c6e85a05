/*
 * Moves objects within the tree, switches branches on and off, and attaches components. Each
 * object is owned through a unique_ptr in its parent's children_ or its scene's roots_, so a move
 * takes that pointer out of one list and puts it into another. World transforms and effective
 * activity are not stored; they are worked out by walking up the parents.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace cb {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}
GameObject::~GameObject() = default;

int GameObject::GetSiblingIndex() const {
    // A root reads its scene's list, so it must already have been placed in a scene.
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = std::move(*it);
    list.erase(it);
    // Clamped after the erase, so the index counts the list without this object: among four
    // siblings the last place is 3, and any larger index lands there.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) return;  // would make a cycle
    // Both values depend on the current ancestors, so they are taken before Detach and the new
    // parent_.
    Mat4 worldM = LocalToWorld();
    bool wasActive = activeInHierarchy();
    auto self = world_->Detach(this);
    if (newParent) {
        parent_ = newParent;
        scene_ = newParent->scene_;
        newParent->children_.push_back(std::move(self));
    } else {
        parent_ = nullptr;
        // A new root joins the world's active scene, whichever scene it came from.
        scene_ = world_->active_.get();
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        // The new parent's inverse cancels its transform: under an unrotated, unscaled parent at x
        // 10, an object at world x 12 gets local x 2.
        Mat4 local = (newParent ? newParent->WorldToLocal() : Mat4{}) * worldM;
        localPosition = local.Translation();
        Vec3 s = lossyScale();
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        localScale = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
        (void)local;
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        // Names need not be unique: the first match in sibling order wins, and inactive children
        // are found too. An empty path looks for a child with an empty name.
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
    return p;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Under an inactive ancestor the effective state does not change, so only the flag is stored
    // and no callbacks run.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = on;
    if (parentActive) PropagateActivation(on);
}

// Handles this object's components first, then the children whose own flag is on; a child switched
// off itself was inactive before and stays so.
void GameObject::PropagateActivation(bool nowActive) {
    if (world_->buildDepth_ > 0 || destroyPending_) return;
    // Copies: a lifecycle call may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->IsDestroyPending()) continue;
        if (nowActive) world_->Activate(c);
        else world_->Deactivate(c);
        if (nowActive != activeInHierarchy()) return;  // a callback flipped us back
    }
    // Refs rather than raw pointers, because a callback on one child may destroy another before
    // its turn.
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (k && k->activeSelf_) k->PropagateActivation(nowActive);
}

Mat4 GameObject::LocalToWorld() const {
    Mat4 m = Mat4::TRS(localPosition, localEulerAngles, localScale);
    // Each ancestor is multiplied on the left, so a point goes through the local transform first
    // and the root's last.
    for (const GameObject* g = parent_; g; g = g->parent_)
        m = Mat4::TRS(g->localPosition, g->localEulerAngles, g->localScale) * m;
    return m;
}

void GameObject::SetPosition(Vec3 w) { localPosition = parent_ ? parent_->InverseTransformPoint(w) : w; }

// Multiplies the scales axis by axis and ignores rotation: 2 under a parent of 3 gives 6.
Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* g = parent_; g; g = g->parent_)
        s = {s.x * g->localScale.x, s.y * g->localScale.y, s.z * g->localScale.z};
    return s;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before Register, so the world receives a component that can already reach
    // its object.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
}

}  // namespace cb
