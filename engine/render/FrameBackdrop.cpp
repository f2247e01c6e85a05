#include "engine/render/FrameBackdrop.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Pages.h"
#include "engine/render/Rasterizer.h"

namespace cb {

namespace {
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

void FrameBackdrop::Restore(Texture2D& frame, const ScreenBox& box) { Put(frame, box, false, 0); }

void FrameBackdrop::RestoreOver(Texture2D& frame, const ScreenBox& box, uint32_t color) {
    Put(frame, box, true, color);
}

void FrameBackdrop::Put(Texture2D& frame, const ScreenBox& where, bool blend, uint32_t color) {
    const ScreenBox box = where.Intersect({0, 0, w_, h_});
    if (!pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    uint32_t last = kMixed, lastPut = kMixed;  // the last run value met, as it is put
    for (int y = box.y0; y < box.y1; ++y) {
        const size_t row = size_t(y) * size_t(w_);
        const uint32_t* from = pixels_.get() + row;
        uint32_t* to = frame.pixels.data() + row;
        const uint32_t* flat = flat_.data() + size_t(y) * size_t(runsX_);
        // Runs of one value side by side are filled at once, mixed ones side by side read at once.
        for (int x = box.x0; x < box.x1;) {
            const uint32_t v = flat[x / kRun];
            int end = std::min(box.x1, (x / kRun + 1) * kRun);
            while (end < box.x1 && flat[end / kRun] == v) end = std::min(box.x1, end + kRun);
            const int n = end - x;
            if (v != kMixed) {
                if (v != last) {
                    last = v;
                    lastPut = v;
                    if (blend) OverCopy(&v, &lastPut, 1, color);
                }
                std::fill_n(to + x, n, lastPut);
            } else if (blend) {
                OverCopy(from + x, to + x, n, color);
            } else {
                std::memcpy(to + x, from + x, size_t(n) * sizeof(uint32_t));
            }
            x = end;
        }
    }
}

namespace {
// The one value of pixels [0, n), or kMixed.
uint32_t OneValue(const uint32_t* p, int n, uint32_t mixed) {
    for (int i = 1; i < n; ++i)
        if (p[i] != p[0]) return mixed;
    return p[0];
}
}  // namespace

void FrameBackdrop::SaveRow(const uint32_t* frame, int y, int x0, int x1) {
    const size_t row = size_t(y) * size_t(w_);
    const uint32_t* from = frame + row;
    uint32_t* to = pixels_.get() + row;
    uint32_t* flat = flat_.data() + size_t(y) * size_t(runsX_);
    int x = x0;
#if defined(__SSE2__)
    // Whole runs copied and looked at in one pass, four pixels at a time.
    int k = (x0 + kRun - 1) / kRun;
    if (k * kRun + kRun <= x1) {
        std::memcpy(to + x0, from + x0, size_t(k * kRun - x0) * sizeof(uint32_t));
        for (; k * kRun + kRun <= x1; ++k) {
            const __m128i* q = reinterpret_cast<const __m128i*>(from + k * kRun);
            __m128i* o = reinterpret_cast<__m128i*>(to + k * kRun);
            const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1), c = _mm_loadu_si128(q + 2),
                          d = _mm_loadu_si128(q + 3);
            _mm_storeu_si128(o, a);
            _mm_storeu_si128(o + 1, b);
            _mm_storeu_si128(o + 2, c);
            _mm_storeu_si128(o + 3, d);
            const __m128i v = _mm_shuffle_epi32(a, 0);
            const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, v), _mm_cmpeq_epi32(b, v)),
                                               _mm_and_si128(_mm_cmpeq_epi32(c, v), _mm_cmpeq_epi32(d, v)));
            flat[k] = _mm_movemask_epi8(same) == 0xFFFF ? from[k * kRun] : kMixed;
        }
        x = k * kRun;
    }
#endif
    std::memcpy(to + x, from + x, size_t(x1 - x) * sizeof(uint32_t));
    // The runs only partly inside [x0, x1) (and every run without SSE2) from what it now holds.
    for (int r = x0 / kRun; r * kRun < x1; ++r) {
        if (r * kRun >= x0 && r * kRun + kRun <= x && r * kRun + kRun <= x1) continue;
        flat[r] = OneValue(to + r * kRun, std::min(kRun, w_ - r * kRun), kMixed);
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
    runsX_ = (width + kRun - 1) / kRun;
    flat_.assign(size_t(runsX_) * size_t(height), kMixed);
}

void FrameBackdrop::SaveUnder(size_t calls, int width, int height) {
    Allocate(width, height);
    saving_ = calls;
    saved_.clear();
}

void FrameBackdrop::Save(const Texture2D& frame, const ScreenBox& box) {
    if (!saving_ || !pixels_ || !Fits(frame.width, frame.height) || box.empty()) return;
    const ScreenBox in = box.Intersect({0, 0, w_, h_});
    for (int y = in.y0; y < in.y1; ++y) SaveRow(frame.pixels.data(), y, in.x0, in.x1);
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
