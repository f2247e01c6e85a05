/*
 * Turns one hit into a dab on each switched-on texture of the brush's world, adding up the texels
 * changed.
 */
#include "engine/paint/PaintSphere.h"

#include "engine/core/GameObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Texture.h"

namespace cb {

int PaintSphere::HitPoint(Vec3 position, float pressure) {
    if (!gameObject() || !(radius > 0)) return 0;
    float strength = Clamp01(opacity) * Clamp01(color.a) * Clamp01(pressure);
    // Replace takes texels of weight 128 and up, so partial strength would shrink the disc.
    if (blendMode == BlendMode::Replace) strength = Clamp01(pressure) > 0 ? 1.0f : 0.0f;
    // Rebuilds the table only when hardness or strength changed.
    profile_.Build(hardness, strength);
    DabInk ink;
    ink.color = PackColor(color);
    ink.channelKeep = ChannelKeepBits(channelMask);
    ink.blend = blendMode;
    int changed = 0;
    for (PaintableMesh* p : PaintableMesh::On(gameObject()->world()))
        if (PaintableTexture* t = p->target()) changed += t->PaintDabAt(position, radius, profile_, ink);
    return changed;
}

}  // namespace cb
