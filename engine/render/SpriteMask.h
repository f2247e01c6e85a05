#pragma once
// A sprite's shape (its texels above the cut-off) marks where masked sprites show, for the
// cameras that see the mask's layer. The mask itself is not drawn.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace cb {

class SpriteMask : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    float alphaCutoff = 0.2f;

    Bounds bounds() const override;
    void Emit(DrawList& out, const DrawView& view) const override;  // a mask primitive
    bool isMask() const override { return true; }
};

}  // namespace cb
