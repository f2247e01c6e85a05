#pragma once
// Screen facts for game code: the game's drawing surface in pixels and its density.
namespace cb {

struct Screen {
    static int width();
    static int height();
    static float dpi();
    // The backend sets these (and again when the window changes size).
    static void Set(int width, int height, float dpi);
};

}  // namespace cb
