/*
 * Keeps the screen values in globals shared by the whole process; Set replaces size and density
 * together and leaves the sleep timeout alone.
 */
#include "engine/platform/Screen.h"

namespace cb {

namespace {
int g_w = 540, g_h = 960;
float g_dpi = 160;
int g_sleepTimeout = Screen::SystemSetting;
}  // namespace

int Screen::sleepTimeout() { return g_sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { g_sleepTimeout = timeout; }

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
float Screen::dpi() { return g_dpi; }
void Screen::Set(int w, int h, float dpi) {
    g_w = w;
    g_h = h;
    g_dpi = dpi;
}

}  // namespace cb
