#include "game/paint/ColourSpot.h"

#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "game/paint/PaintArea.h"

namespace cb {

bool ColourSpot::ShowsItsColour(PaintArea& area) {
    if (auto* r = area.gameObject()->GetComponent<MeshRenderer>(); r && r->color != Color::White()) return true;
    PaintableTexture* t = area.gameObject()->GetComponent<PaintableTexture>();
    if (!t) return false;
    // The area's listeners also run when painting opens the first area, before any paint; a fill
    // paints every texel, so one covered texel tells.
    const std::vector<uint8_t>& covered = t->coverage();
    for (size_t i = 0; i < covered.size(); ++i)
        if (covered[i]) return t->painted(i);
    return false;
}

void ColourSpot::RevealIfAreaColoured() {
    if (area && ShowsItsColour(*area)) gameObject()->SetActive(true);
}

}  // namespace cb
