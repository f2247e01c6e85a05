#pragma once
// Draws a mesh at its object's transform in a flat colour, or textured and tinted by the colour.
// The texture may change every frame (paint textures); only its version is compared.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace cb {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    Color color = Color::White();
    std::shared_ptr<Texture2D> texture;  // none: flat colour
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    Bounds bounds() const override;
    void Emit(DrawList& out, const DrawView& view) const override;
};

}  // namespace cb
