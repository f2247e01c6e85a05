#pragma once
// The triangles of a flat mesh that come near each cell of a grid over it, so that asking a
// cell's centre whether it lies inside the mesh, or for the closest point of the mesh to it, looks
// at a handful of triangles instead of all of them. A cell's list holds every triangle whose
// bounds, grown by `reach`, come within a cell of its centre, in the mesh's order: within `reach`
// of the centre the answers are the ones a search over the whole mesh gives.
//
//   NearTriangles near;
//   if (near.Build(mesh, lo, cx, cy, cols, rows, reach)) inside = near.Inside(mesh, cell, p);
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace cb {

class NearTriangles {
public:
    // The grid: `cols` x `rows` cells of `cx` x `cy` from `lo` (mesh space), cell r * cols + c.
    // False, and nothing built, when the mesh does not lie flat, has no usable triangle, or the
    // lists would grow too long: search the whole mesh then.
    bool Build(const Mesh& mesh, Vec3 lo, float cx, float cy, int cols, int rows, float reach);

    // Whether `p` (in `cell`) lies inside one of the cell's triangles.
    bool Inside(const Mesh& mesh, int cell, Vec3 p) const;
    // The closest point to `p` on the cell's triangles; none when no triangle is near the cell.
    std::optional<Vec3> Closest(const Mesh& mesh, int cell, Vec3 p) const;

private:
    std::vector<uint32_t> start_;      // per cell, where its list begins in triangles_ (one more at the end)
    std::vector<uint32_t> triangles_;  // offsets into mesh.triangles
};

}  // namespace cb
