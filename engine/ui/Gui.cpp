#include "engine/ui/Gui.h"

namespace cb {

std::vector<Gui::Label>& Gui::pending() {
    static std::vector<Label> labels;
    return labels;
}

void Gui::DrawLabel(Rect r, std::string text, int px, Color color, TextAnchor anchor) {
    pending().push_back({r, std::move(text), px, color, anchor});
}

}  // namespace cb
