#pragma once
// Immediate labels over everything (the frame-time overlay): queued during the frame, drawn
// once by the renderer after the UI, then forgotten.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace cb {

struct Gui {
    struct Label {
        Rect rect;  // screen pixels, top-left origin
        std::string text;
        int pixelSize;
        Color color;
        TextAnchor anchor;
    };
    static void DrawLabel(Rect screenRect, std::string text, int pixelSize, Color color, TextAnchor anchor);
    static std::vector<Label>& pending();
};

}  // namespace cb
