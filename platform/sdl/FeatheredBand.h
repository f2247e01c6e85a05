#pragma once
// A band around a polyline as triangles for the GPU, with the soft edge the software rasteriser
// gives it: full cover up to half a pixel inside the band's edge, none half a pixel outside it,
// linear between (the vertex colours carry the cover). Round ends are fans; a sharp turn gets a
// round joint; one point is a dot.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace cb {

struct BandMesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Appends the band of halfWidth pixels around pts (premultiplied colour) to `out`.
void AppendFeatheredBand(const Vec2* pts, int n, float halfWidth, bool roundEnds, uint32_t premulColor, BandMesh& out);

}  // namespace cb
