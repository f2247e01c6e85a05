/*
 * Fits a rectangle of the given aspect into the drawable area with integer arithmetic, then maps
 * points into it by subtracting its corner.
 */
#include "engine/platform/Letterbox.h"

#include <cmath>

namespace cb {

Letterbox Letterbox::Fit(int dw, int dh, int aw, int ah) {
    Letterbox l;
    if (dw <= 0 || dh <= 0 || aw <= 0 || ah <= 0) return l;
    // Widest that fits: limited by width or by height.
    long long wByH = (long long)dh * aw / ah;
    // A 1000x800 area at 9:16 gives wByH = 450, so height limits and x becomes 275.
    if (wByH <= dw) {
        l.w = int(wByH);
        l.h = dh;
    } else {
        l.w = dw;
        l.h = int((long long)dw * ah / aw);
    }
    l.x = (dw - l.w) / 2;
    l.y = (dh - l.h) / 2;
    return l;
}

bool Letterbox::ToGame(Vec2 d, Vec2& g) const {
    if (w <= 0 || h <= 0) return false;
    float gx = d.x - float(x), gy = d.y - float(y);
    if (gx < 0 || gy < 0 || gx >= float(w) || gy >= float(h)) return false;
    g = {gx, gy};
    return true;
}

}  // namespace cb
