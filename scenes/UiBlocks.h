#pragma once
// Building blocks the scene builders share: a sprite by resource path and anchored rectangles.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

namespace cb {

// Sprites need an image codec; headless runs without one simply show flat rectangles.
std::shared_ptr<Sprite> LoadUiSprite(const std::string& path);
// A rectangle anchored at one point of its parent.
GameObject* UiRect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A rectangle covering its parent.
GameObject* UiStretched(World& w, GameObject* parent, const std::string& name);
// A line of text in its own rectangle that lets presses through.
Text* UiText(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
             const std::string& text, int fontSize, Color color);

}  // namespace cb
