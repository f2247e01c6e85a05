#pragma once
// The game keeps its shape inside any window: the largest rectangle of the game's aspect that
// fits the drawable area, centred; the rest is bars.
#include "engine/core/Math.h"

namespace cb {

struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;  // the game's viewport in drawable pixels, top-left origin

    static Letterbox Fit(int drawableW, int drawableH, int aspectW, int aspectH);
    // A drawable-pixel point -> game pixels; false when it falls on a bar.
    bool ToGame(Vec2 drawable, Vec2& game) const;
};

}  // namespace cb
