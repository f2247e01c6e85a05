#pragma once
// The round brush: paints every switched-on paintable texture within `radius` (world units) of a
// hit, with a soft edge set by `hardness`. The pen carries one and tints it with the picked colour.
//
//   sphere->color = picked; sphere->blendMode = BlendMode::AlphaBlend;
//   sphere->channelMask = {1, 1, 1, 0};   // paint colour, keep the texture's alpha
//   sphere->radius = 0.06f; sphere->HitPoint(penTip);
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintDab.h"

namespace cb {

class PaintSphere : public Component {
public:
    float radius = 0.1f;  // world units
    Color color = Color::White();
    float opacity = 1;      // 0..1, times the colour's alpha
    float hardness = 0.5f;  // 0: fades from the centre, 1: hard disc
    BlendMode blendMode = BlendMode::AlphaBlend;
    Color channelMask{1, 1, 1, 1};  // a 0 component leaves that channel of the texels alone

    // One dab at a world position; pressure scales the strength. The z coordinate is ignored:
    // paint textures lie on flat meshes facing the camera. Returns the texels changed.
    int HitPoint(Vec3 position, float pressure = 1);

    // Alpha blending that leaves the texture's alpha alone, as the colouring phase paints.
    void UseColourOnlyBlend() {
        blendMode = BlendMode::AlphaBlend;
        channelMask = {1, 1, 1, 0};
    }

private:
    DabProfile profile_;
};

}  // namespace cb
