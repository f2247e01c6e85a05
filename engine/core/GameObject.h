/*
 * Combines a tree node, a local transform and a list of components with searches by type. The
 * local transform is plain fields and the world versions are recomputed on each call, so writing a
 * field needs no update step but repeated queries repeat the walk to the root. The raw pointers
 * handed out own nothing; a Ref is the handle to keep across frames.
 */
#pragma once
// A named object in a scene: active flag, parent and ordered children, transform, components.
// Objects are owned by their scene (roots) or their parent (children).
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace cb {

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    int layer = 0;
    bool hideInDump = false;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    int childCount() const { return int(children_.size()); }
    // An index out of range gives nullptr, so callers may probe without checking childCount first.
    GameObject* GetChild(int i) const { return (i >= 0 && i < childCount()) ? children_[i].get() : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Larger than any real child count; SetSiblingIndex clamps it to the end of the list.
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Reparent; keeps the world position by default. nullptr makes it a root of its scene.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* Find(const std::string& childPath) const;  // "a/b/c" below this object
    std::string Path() const;                              // names from the root, joined by '/'

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    // --- transform ---
    Vec3 localPosition{0, 0, 0};
    Vec3 localEulerAngles{0, 0, 0};
    Vec3 localScale{1, 1, 1};
    Mat4 LocalToWorld() const;
    // Builds and inverts the whole chain on each call, so take the matrix once when converting
    // many points.
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint(p); }

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves c empty. The object owns the component from then on.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The dynamic_cast matches derived classes too, so T may be a base class. A component marked
    // by Destroy is skipped although it stays in the list until it is removed. With several
    // matches, the one added first is returned.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        return out;
    }
    // Searches depth first: this object, then each child's whole branch in sibling order. An
    // inactive object ends the search of its branch unless includeInactive is set.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to `out` without clearing it, so results from several roots can be gathered in one
    // vector.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    // Starts at this object itself, then climbs to the nearest ancestor with a match; activity is
    // not considered.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    // Unfiltered, so it still includes components waiting to be destroyed. Adding a component may
    // invalidate iterators into it.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);

    World* world_;
    Scene* scene_ = nullptr;
    // Non-owning: ownership runs downwards, from a parent's children_ to the child.
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    // Declared after children_, so on destruction an object's components go before its children.
    std::vector<std::unique_ptr<Component>> components_;
    // This object's own flag; activeInHierarchy also needs every ancestor's flag to be on.
    bool activeSelf_ = true;
};

// Shows or hides an object that may not be there (a reference the scene left empty).
inline void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// A Ref whose target has been destroyed yields null here, so the call does nothing.
inline void SetActive(const Ref<GameObject>& g, bool on) { SetActive(g.get(), on); }

}  // namespace cb
