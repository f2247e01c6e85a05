#pragma once
// A sprite drawn in the world at its object's transform, tinted by a colour.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace cb {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    Bounds bounds() const override;
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
