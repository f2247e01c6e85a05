#pragma once
// A sprite drawn in the world at its object's transform, tinted by a colour.
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace cb {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
DrawMask ToDrawMask(SpriteMaskInteraction m);

// The four corners of a sprite in its object's local space (scaled), with texel coordinates.
struct SpriteQuad {
    Vec3 p[4];
    Vec2 uv[4];
};
SpriteQuad MakeSpriteQuad(const Sprite& s, bool flipX, bool flipY, float scale = 1);

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    Bounds bounds() const override;
    void Emit(DrawList& out, const DrawView& view) const override;
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
