#include "engine/render/FrameBackdrop.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Pages.h"
#include "engine/render/Rasterizer.h"

namespace cb {

namespace {
void CopyRows(const uint32_t* from, uint32_t* to, int width, const ScreenBox& box) {
    size_t n = size_t(box.x1 - box.x0) * sizeof(uint32_t);
    for (int y = box.y0; y < box.y1; ++y) {
        size_t at = size_t(y) * size_t(width) + size_t(box.x0);
        std::memcpy(to + at, from + at, n);
    }
}

bool Inside(const ScreenBox& box, const std::vector<ScreenBox>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const ScreenBox& h) { return h.Intersect(box) == box; });
}

// Two rectangles whose pixels together are a rectangle become it, until none are.
void JoinExact(std::vector<ScreenBox>& boxes) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                ScreenBox u = boxes[i].Union(boxes[j]);
                if (u.area() != boxes[i].area() + boxes[j].area() - boxes[i].Intersect(boxes[j]).area()) continue;
                boxes[i] = u;
                boxes.erase(boxes.begin() + long(j));
                joined = true;
            }
    }
}

// Adds a rectangle to a few: a new one that holds older ones replaces them; rectangles side by
// side that make one become it.
void Keep(std::vector<ScreenBox>& boxes, const ScreenBox& box) {
    if (box.empty() || Inside(box, boxes)) return;
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [&](const ScreenBox& h) { return box.Intersect(h) == h; }),
                boxes.end());
    boxes.push_back(box);
    JoinExact(boxes);
    // Too many: the smallest go (it holds less, never more).
    if (boxes.size() > 16) {
        std::sort(boxes.begin(), boxes.end(),
                  [](const ScreenBox& a, const ScreenBox& b) { return a.area() > b.area(); });
        boxes.resize(16);
    }
}
}  // namespace

void FrameBackdrop::Drop() {
    calls_ = 0;
    held_.clear();
}

void FrameBackdrop::MoveUnder(size_t calls, const std::vector<ScreenBox>& stale) {
    if (!calls_) return;
    calls_ = calls;
    if (stale.empty()) return;
    std::vector<ScreenBox> pieces = SplitBy(held_, stale);
    held_.clear();
    for (const ScreenBox& b : pieces)
        if (std::none_of(stale.begin(), stale.end(), [&](const ScreenBox& s) { return !s.Intersect(b).empty(); }))
            Keep(held_, b);
    if (held_.empty()) Drop();
}

bool FrameBackdrop::Holds(const ScreenBox& box) const { return calls_ && Inside(box, held_); }

void FrameBackdrop::Restore(Texture2D& frame, const ScreenBox& box) {
    if (!pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    CopyRows(pixels_.get(), frame.pixels.data(), w_, box);
}

void FrameBackdrop::RestoreOver(Texture2D& frame, const ScreenBox& box, uint32_t color) {
    if (!pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    const int n = box.x1 - box.x0;
    for (int y = box.y0; y < box.y1; ++y) {
        size_t at = size_t(y) * size_t(w_) + size_t(box.x0);
        OverCopy(pixels_.get() + at, frame.pixels.data() + at, n, color);
    }
}

void FrameBackdrop::Allocate(int width, int height) {
    if (pixels_ && Fits(width, height)) return;
    Drop();
    pixels_.reset();
    pixels_.reset(new uint32_t[size_t(width) * size_t(height)]);
    w_ = width;
    h_ = height;
    warmed_ = 0;
}

void FrameBackdrop::SaveUnder(size_t calls, int width, int height) {
    Allocate(width, height);
    saving_ = calls;
    saved_.clear();
}

void FrameBackdrop::Save(const Texture2D& frame, const ScreenBox& box) {
    if (!saving_ || !pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    CopyRows(frame.pixels.data(), pixels_.get(), w_, box);
}

void FrameBackdrop::Warm(int width, int height, size_t bytes) {
    if (width <= 0 || height <= 0) return;
    Allocate(width, height);
    const size_t total = size_t(w_) * size_t(h_), end = std::min(total, warmed_ + bytes / sizeof(uint32_t));
    if (end > warmed_) PrefaultForWriting(&pixels_[warmed_], (end - warmed_) * sizeof(uint32_t));
    warmed_ = end;
}

void FrameBackdrop::Saved(const ScreenBox& box) { Keep(saved_, box); }

void FrameBackdrop::EndFrame() {
    if (saving_ && saving_ == calls_) {
        // Saved under the same calls: what it held before still holds.
        for (const ScreenBox& b : saved_) Keep(held_, b);
    } else if (saving_) {
        // What was held under other calls holds nothing now, where this frame did not save.
        calls_ = saved_.empty() ? 0 : saving_;
        held_.swap(saved_);
    }
    saved_.clear();
    saving_ = 0;
}

}  // namespace cb
