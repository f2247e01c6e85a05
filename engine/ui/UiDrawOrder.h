#pragma once
// The order UI graphics are drawn in: canvases by sorting order, then each canvas's tree depth
// first. Raycasts walk it backwards.
#include <vector>

#include "engine/core/World.h"

namespace cb {

class Graphic;
class Canvas;

struct UiDrawItem {
    Graphic* graphic;
    Canvas* canvas;
    Rect clip;  // screen pixels, top-left origin; w < 0: no clip
    bool blocksRaycasts;
};

std::vector<UiDrawItem> CollectUiDrawOrder(World& world);

}  // namespace cb
