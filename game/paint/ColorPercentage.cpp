/*
 * Answers coverage questions by looking up the selected area's counter and the screen's colour
 * afresh on each call, so a change of either shows at once. Without a counter the readings fall
 * back to zero.
 */
#include "game/paint/ColorPercentage.h"
#include "game/flow/PlayContext.h"

#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "game/paint/PaintColors.h"
#include "game/ui/UIManager.h"

namespace cb {

ColorCounter* ColorPercentage::Counter() {
    PaintColors* painter = play::Painter();
    PaintArea* area = painter ? painter->SelectedArea() : nullptr;
    return area ? area->paintColorCounter.get() : nullptr;
}

ColorReference* ColorPercentage::Coverage() {
    UIManager* screen = play::Screen();
    return screen ? screen->coverageColor.get() : nullptr;
}

float ColorPercentage::Ratio() {
    ColorCounter* counter = Counter();
    return counter ? counter->GetRatio(Coverage()) : 0.0f;
}

int ColorPercentage::Total() {
    ColorCounter* counter = Counter();
    TotalPaintArea = counter ? counter->Total() : 0;
    return TotalPaintArea;
}

int ColorPercentage::Solid() {
    ColorCounter* counter = Counter();
    // The baseline comes from UpdateSolid: 420 texels now against 300 saved gives 120. Call
    // UpdateSolid after changing area or colour, or the difference mixes two counts.
    return (counter ? counter->GetCount(Coverage()) : 0) - coloredArea;
}

void ColorPercentage::UpdateSolid() {
    ColorCounter* counter = Counter();
    coloredArea = counter ? counter->GetCount(Coverage()) : 0;
}

}  // namespace cb
