/*
 * Owns a scene's root objects through unique pointers; World, a friend, fills and empties the
 * list, while callers of GetRoot only borrow a raw pointer.
 */
#pragma once
// A loaded scene: its name, build index and root objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace cb {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int rootCount() const { return int(roots_.size()); }
    // i must lie in 0..rootCount() - 1; the index is not checked.
    GameObject* GetRoot(int i) const { return roots_[i].get(); }

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace cb
