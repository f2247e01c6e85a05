/*
 * Each update places the marker between its two end positions: fill 0.25 with x from 0 to 200
 * gives 50.
 */
#include "game/ui/MoveImageBasedOnFillAmount.h"

namespace cb {

void MoveImageBasedOnFillAmount::Update() {
    if (!sourceImage || !targetImage) return;
    const float f = Clamp01(sourceImage->fillAmount);
    targetImage->anchoredPosition = {minPosition.x + f * (maxPosition.x - minPosition.x),
                                     minPosition.y + f * (maxPosition.y - minPosition.y)};
}

}  // namespace cb
