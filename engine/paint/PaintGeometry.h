#pragma once
// How a flat mesh sits on its paint texture: the affine map from the mesh's local plane to uv,
// and the texels its triangles cover. Area meshes are flat with uv taken from their bounding box,
// so one affine map describes every triangle; meshes without usable uv fall back to that box.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace cb {

// uv = (a*x + c*y + tx, b*x + d*y + ty) for a local point (x, y).
struct UvMap {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    static UvMap FromMesh(const Mesh& mesh);
    static UvMap FromBox(Vec2 lo, Vec2 hi);
};

// Texel coordinates: x to the right, y down from the top row (the texture's layout). uv (0,0) is
// the texture's bottom-left corner, so v = 0 lands on the last row. A texel's centre is at
// (ix + 0.5, iy + 0.5).
inline Vec2 UvToTexel(Vec2 uv, int w, int h) { return {uv.x * float(w), (1.0f - uv.y) * float(h)}; }

// One byte per texel, 1 where the texel's centre lies in (or on the edge of) a triangle of the
// mesh. Triangles with bad indices are skipped; a mesh without triangles covers nothing.
std::vector<uint8_t> RasterizeCoverage(const Mesh& mesh, const UvMap& map, int w, int h);
// The same for the rows [rowFrom, rowTo) only, into a w*h mask already zero there: a mask made a
// band at a time comes out the same as one made at once.
void RasterizeCoverageRows(const Mesh& mesh, const UvMap& map, int w, int h, int rowFrom, int rowTo, uint8_t* mask);

}  // namespace cb
