#pragma once
// Screen facts for game code: the game's drawing surface in pixels and its density.
namespace cb {

struct Screen {
    static int width();
    static int height();
    static float dpi();
    // The backend sets these (and again when the window changes size).
    static void Set(int width, int height, float dpi);

    // How long the display may stay on without a touch before the system dims it; the game asks
    // for NeverSleep. The window backend passes it on to the system's screensaver switch.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace cb
