#pragma once
// The frame as it stood under one of its calls, kept where it was drawn: while only the calls at
// the top of the list change from frame to frame (a screen fading in over the picture), a redraw
// copies what lies under them from here instead of drawing it all again. Its pixels (a tablet's
// frame is 12 MiB) are made ahead, a little in each frame that has time to spare, and kept while
// the frame's size holds: a frame that first writes into fresh pages pays a fault per page (about
// 4 ms for a quarter of a tablet's screen), and the palette or a fade would pay it again each time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/Texture.h"

namespace cb {

class FrameBackdrop {
public:
    // The number of calls it lies under; 0: it holds nothing.
    size_t calls() const { return calls_; }
    // Holds nothing any more (the calls under it changed); its pixels stay for a while.
    void Drop();
    // The calls it lies under are the first `calls` of this frame, the same but inside `stale`:
    // it holds nothing there any more.
    void MoveUnder(size_t calls, const std::vector<ScreenBox>& stale);
    bool Fits(int width, int height) const { return width == w_ && height == h_; }
    // It holds the frame everywhere inside `box`.
    bool Holds(const ScreenBox& box) const;
    // The rectangles it holds (none when it lies under no call).
    std::vector<ScreenBox> held() const { return calls_ ? held_ : std::vector<ScreenBox>{}; }
    // Its pixels inside `box` go back into the frame.
    void Restore(Texture2D& frame, const ScreenBox& box);
    // The same with the premultiplied colour over them, in one pass (a fade over what it holds).
    void RestoreOver(Texture2D& frame, const ScreenBox& box, uint32_t color);

    // This frame saves what lies under its first `calls` calls, in the rectangles it redraws:
    // from the end of the frame it holds those (and, under the same calls as before, what it
    // held).
    void SaveUnder(size_t calls, int width, int height);
    size_t saving() const { return saving_; }
    // The frame's pixels inside `box` are what lies under those calls.
    void Save(const Texture2D& frame, const ScreenBox& box);
    // All of `box` was saved.
    void Saved(const ScreenBox& box);

    // Ends a frame: takes what it saved.
    void EndFrame();
    bool allocated() const { return pixels_ != nullptr; }

    // Makes its pixels for a frame of this size and writes into up to `bytes` more of those not
    // written yet (what they hold stays), so that a later save finds them in memory.
    void Warm(int width, int height, size_t bytes);
    // All of its pixels have been written into.
    bool warm() const { return pixels_ && warmed_ >= size_t(w_) * size_t(h_); }

private:
    // Each row is looked at in runs of this many pixels as it is saved: a run all of one value
    // (the paper around a picture, an area painted in one colour) goes back by filling it with
    // that value instead of reading its pixels.
    static constexpr int kRun = 16;
    static constexpr uint32_t kMixed = 0x00FFFFFFu;  // a run of several values (or of this one)

    void Allocate(int width, int height);
    // Its pixels inside `box` into the frame, with the premultiplied colour over them when blend.
    void Put(Texture2D& frame, const ScreenBox& box, bool blend, uint32_t color);
    // Pixels [x0, x1) of row y of the frame into it, and the runs they touch looked at again.
    void SaveRow(const uint32_t* frame, int y, int x0, int x1);

    std::unique_ptr<uint32_t[]> pixels_;  // not zeroed: pages become resident as they are written
    int w_ = 0, h_ = 0;
    size_t warmed_ = 0;           // pixels from the start written into by Warm
    int runsX_ = 0;               // runs a row
    std::vector<uint32_t> flat_;  // each row's runs: the value all the run's pixels hold, or kMixed
    size_t calls_ = 0, saving_ = 0;
    std::vector<ScreenBox> held_, saved_;
};

}  // namespace cb
