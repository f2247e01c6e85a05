#include "engine/render/FrameBackdrop.h"

#include <algorithm>
#include <cstring>

namespace cb {

void FrameBackdrop::Start(size_t calls, int width, int height) {
    if (!pixels_ || !Fits(width, height)) {
        pixels_.reset();
        pixels_.reset(new uint32_t[size_t(width) * size_t(height)]);
        w_ = width;
        h_ = height;
    }
    calls_ = calls;
    held_.clear();
    used_ = true;
}

void FrameBackdrop::Drop() {
    calls_ = 0;
    held_.clear();
}

bool FrameBackdrop::Holds(const ScreenBox& box) const {
    if (!calls_) return false;
    return std::any_of(held_.begin(), held_.end(), [&](const ScreenBox& h) { return h.Intersect(box) == box; });
}

namespace {
void CopyRows(const uint32_t* from, uint32_t* to, int width, const ScreenBox& box) {
    size_t n = size_t(box.x1 - box.x0) * sizeof(uint32_t);
    for (int y = box.y0; y < box.y1; ++y) {
        size_t at = size_t(y) * size_t(width) + size_t(box.x0);
        std::memcpy(to + at, from + at, n);
    }
}
}  // namespace

void FrameBackdrop::Save(const Texture2D& frame, const ScreenBox& box) {
    if (!pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    CopyRows(frame.pixels.data(), pixels_.get(), w_, box);
    used_ = true;
}

void FrameBackdrop::Held(const ScreenBox& box) {
    if (box.empty() || Holds(box)) return;
    // A few rectangles: a new one that holds older ones replaces them.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const ScreenBox& h) { return box.Intersect(h) == h; }),
                held_.end());
    if (held_.size() < 16) held_.push_back(box);
}

void FrameBackdrop::Restore(Texture2D& frame, const ScreenBox& box) {
    if (!pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    CopyRows(pixels_.get(), frame.pixels.data(), w_, box);
    used_ = true;
}

void FrameBackdrop::EndFrame() {
    idle_ = used_ ? 0 : idle_ + 1;
    used_ = false;
    if (idle_ >= kIdleFrames && pixels_) {
        pixels_.reset();
        w_ = h_ = 0;
        Drop();
    }
}

}  // namespace cb
