#include "engine/ui/Gui.h"

#include "engine/core/World.h"

namespace cb {

namespace {
long long FrameNow(long long otherwise) { return World::Current() ? Time::frameCount() : otherwise; }
}  // namespace

std::vector<Gui::Label>& Gui::pending() {
    // Labels are for the frame that asks for them: those of a frame no renderer drew (a headless
    // run draws only the frames it takes pictures of) go when the next frame starts.
    static std::vector<Label> labels;
    static long long frame = -1;
    const long long now = FrameNow(frame);
    if (now != frame) labels.clear();
    frame = now;
    return labels;
}

void Gui::DrawLabel(Rect r, std::string text, int px, Color color, TextAnchor anchor) {
    pending().push_back({r, std::move(text), px, color, anchor});
}

}  // namespace cb
