#pragma once
// Compares two frames of the same scene drawn by different backends. Soft edges may differ by a
// little along their length, and a reduced texture may pick its texels half a texel apart, so an
// edge lands one pixel over; an element missing, added or moved leaves a patch of pixels that
// differ a lot. So: the mean difference over the frame must stay small, and no 16x16 window may
// hold more than a few strong differences, a strong difference being a pixel that differs by
// more than 64 (of 255) in a channel from the other frame's pixel at the same place and from all
// eight around it, both ways.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace cb::testing {

struct FrameDifference {
    double mean = 0;     // of the largest channel difference per pixel, 0..255
    int worstPatch = 0;  // strongly differing pixels in the worst 16x16 window
    int patchX = 0, patchY = 0;
    bool sameSize = true;
    std::string Describe() const {
        std::ostringstream s;
        s << "mean difference " << mean << ", worst 16x16 window " << worstPatch << " strong differences at (" << patchX
          << "," << patchY << ")";
        return s.str();
    }
};

struct FrameTolerance {
    double mean = 1.0;     // mean channel difference, of 255
    int strong = 64;       // a channel differing by more is a strong difference
    int patch = 16;        // window side, pixels
    int patchStrong = 24;  // strong differences allowed in any window (of 256)
};

inline int Channel(uint32_t p, uint32_t q) {
    int m = 0;
    for (int s = 0; s < 24; s += 8) m = std::max(m, std::abs(int((p >> s) & 255) - int((q >> s) & 255)));
    return m;
}

// p differs strongly from f's pixels at (x, y) and around it.
inline bool FarFromAll(uint32_t p, const Texture2D& f, int x, int y, int strong) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int xx = std::clamp(x + dx, 0, f.width - 1), yy = std::clamp(y + dy, 0, f.height - 1);
            if (Channel(p, f.GetPixel(xx, yy)) <= strong) return false;
        }
    return true;
}

inline FrameDifference CompareFrames(const Texture2D& a, const Texture2D& b) {
    FrameDifference d;
    if (a.width != b.width || a.height != b.height || a.width <= 0 || a.height <= 0) {
        d.sameSize = false;
        return d;
    }
    const int w = a.width, h = a.height, win = FrameTolerance{}.patch, strong = FrameTolerance{}.strong;
    // A summed-area table of the strong differences gives every window's count at once.
    std::vector<int> sat(size_t(w + 1) * (h + 1), 0);
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        int row = 0;
        for (int x = 0; x < w; ++x) {
            uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            int m = Channel(p, q);
            sum += m;
            row += m > strong && FarFromAll(p, b, x, y, strong) && FarFromAll(q, a, x, y, strong);
            sat[size_t(y + 1) * (w + 1) + x + 1] = sat[size_t(y) * (w + 1) + x + 1] + row;
        }
    }
    d.mean = sum / (double(w) * h);
    for (int y = 0; y + win <= h; ++y)
        for (int x = 0; x + win <= w; ++x) {
            auto at = [&](int xx, int yy) { return sat[size_t(yy) * (w + 1) + xx]; };
            int n = at(x + win, y + win) - at(x, y + win) - at(x + win, y) + at(x, y);
            if (n > d.worstPatch) {
                d.worstPatch = n;
                d.patchX = x;
                d.patchY = y;
            }
        }
    return d;
}

inline bool WithinTolerance(const FrameDifference& d, const FrameTolerance& t = {}) {
    return d.sameSize && d.mean <= t.mean && d.worstPatch <= t.patchStrong;
}

}  // namespace cb::testing
