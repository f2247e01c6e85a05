#pragma once
// Where each pen's nib is in its sprite: `Pens/pens.json` gives `tip` per pen, in sprite
// coordinates (0..1, origin top-left). The pen object's position is where ink and paint are laid;
// a pen sprite pivoted at its tip puts the visible nib exactly there, and keeps it there while the
// pen tilts about that point.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace cb {

class SpriteRenderer;

struct PenNib {
    // The tips by pen index, read from the content (a pen the file does not list, or a file that
    // cannot be read, gets the lower-left corner every pen is drawn towards, with a log line).
    static std::vector<Vec2> LoadTips(size_t pens);
    // A copy of the sprite pivoted at the tip (the loaded sprite may be shared with the pen panel).
    static std::shared_ptr<Sprite> PivotAtTip(const std::shared_ptr<Sprite>& sprite, Vec2 tip);
    // The world point of the visible nib of a sprite pivoted anywhere: what the tests and the
    // scene dump compare with the pen's position.
    static Vec3 NibWorld(const SpriteRenderer& renderer, Vec2 tip);
};

}  // namespace cb
