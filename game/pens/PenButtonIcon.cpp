/*
 * Copies the stored pen's sprite onto the button image when enabled and again each frame, so
 * nothing has to announce a change.
 */
#include "game/pens/PenButtonIcon.h"

#include "game/vocab/StoredKeys.h"

namespace cb {

void PenButtonIcon::OnEnable() { Show(); }

void PenButtonIcon::LateUpdate() { Show(); }

void PenButtonIcon::Show() {
    if (!image) return;
    const int pen = keys::SelectedPenIndex.Get();
    if (pen < 0 || size_t(pen) >= penSprites.size() || !penSprites[size_t(pen)]) return;
    image->sprite = penSprites[size_t(pen)];
}

}  // namespace cb
