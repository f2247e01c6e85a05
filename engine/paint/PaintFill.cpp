/*
 * Recolours a whole paintable texture in one FillAll call, provided a switched-on PaintableMesh
 * sits beside it.
 */
#include "engine/paint/PaintFill.h"

#include "engine/core/GameObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Texture.h"

namespace cb {

bool PaintFill::Apply() {
    if (!gameObject()) return false;
    auto* sw = gameObject()->GetComponent<PaintableMesh>();
    auto* tex = gameObject()->GetComponent<PaintableTexture>();
    if (!sw || !sw->isOn() || !tex) return false;
    DabInk ink;
    ink.color = PackColor(color);
    ink.channelKeep = ChannelKeepBits(channelMask);
    ink.blend = blendMode;
    // Replace ignores opacity, as FillAll drops a replace under weight 128; blending at opacity
    // 0.5 and alpha 0.5 gives 0.25, weight 64.
    float strength = blendMode == BlendMode::Replace ? 1.0f : Clamp01(opacity) * Clamp01(color.a);
    tex->FillAll(ink, strength);
    return true;
}

}  // namespace cb
