#pragma once
// The collision shape of a paint area: its own mesh, switched on only while the area is current.
// Nothing in the game casts against it yet; it is kept so an area's state reads the same to
// anyone who looks (a current area is the one whose collider is on).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace cb {

class MeshCollider : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace cb
