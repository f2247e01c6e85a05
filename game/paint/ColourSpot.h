#pragma once
// A spot of an area's colour: a sliver of the picture too small to paint, kept as a piece of
// scenery and shown once its area shows its colour (painted, or filled in its colour on a gallery
// resume). Its area reveals it when it is finished.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace cb {

class PaintArea;

class ColourSpot : public Component {
public:
    Ref<PaintArea> area;

    // Shows the spot when its area shows its colour; otherwise it waits for the next call.
    void RevealIfAreaColoured();

    // Whether the area shows a colour of its own: paint laid on its texture, or a tint other than
    // the paper's white (a resumed gallery area shows its colour through its tint).
    static bool ShowsItsColour(PaintArea& area);
};

}  // namespace cb
