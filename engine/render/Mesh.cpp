#include "engine/render/Mesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace cb {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = {vertices[0], {0, 0, 0}};
    for (auto& v : vertices) bounds.Encapsulate(v);
}

Bounds MeshRenderer::bounds() const {
    const GameObject* g = gameObject();
    if (!mesh || mesh->vertices.empty()) return {g->position(), {0, 0, 0}};
    Mat4 m = g->LocalToWorld();
    Vec3 lo = mesh->bounds.min(), hi = mesh->bounds.max();
    Bounds b{m.MultiplyPoint(lo), {0, 0, 0}};
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return b;
}

}  // namespace cb
