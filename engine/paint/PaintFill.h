#pragma once
// The fill tool of an area: paints every texel of the paintable texture on its own object in one
// colour, when that object's paintable switch is on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintDab.h"

namespace cb {

class PaintFill : public Component {
public:
    Color color = Color::White();
    float opacity = 1;  // times the colour's alpha; 1 with an opaque colour replaces the texels
    BlendMode blendMode = BlendMode::AlphaBlend;
    Color channelMask{1, 1, 1, 1};

    // Returns whether a texture was painted (false while the switch is off).
    bool Apply();
};

}  // namespace cb
