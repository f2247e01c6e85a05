/*
 * Each late update leaves the on icon what the off icon's clamped fill does not cover: 0.3 leaves
 * 0.7.
 */
#include "game/ui/SwitchIcon.h"

#include "engine/core/Math.h"

namespace cb {

void SwitchIcon::OnEnable() { Match(); }

void SwitchIcon::LateUpdate() { Match(); }

void SwitchIcon::Match() {
    if (!onImage || !offImage) return;
    onImage->fillMethod = FillMethod::Vertical;
    onImage->fillOrigin = 1;
    onImage->fillAmount = 1 - Clamp01(offImage->fillAmount);
}

}  // namespace cb
