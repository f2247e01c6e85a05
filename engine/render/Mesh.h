#pragma once
// A triangle mesh in local space. Paint areas are flat meshes with uv over their paint texture.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace cb {

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    // One per vertex, or empty. (0,0) is the bottom-left corner of the texture (its last row),
    // (1,1) the top-right.
    std::vector<Vec2> uv;
    std::vector<int> triangles;  // three vertex indices per triangle

    Bounds bounds;  // local space; RecalculateBounds() after changing the vertices
    void RecalculateBounds();
    int triangleCount() const { return int(triangles.size() / 3); }
};

}  // namespace cb
