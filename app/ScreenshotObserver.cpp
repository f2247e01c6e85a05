/*
 * Shots with a frame number are taken after that frame, negative ones at exit; several may share a
 * frame.
 */
#include "app/ScreenshotObserver.h"

namespace cb {

void ScreenshotObserver::AfterFrame(World& world, long long frame) {
    for (const FrameFile& s : shots_)
        if (s.frame == frame) shooter_.Shoot(world, s.path);
}

void ScreenshotObserver::AtExit(World& world) {
    for (const FrameFile& s : shots_)
        if (s.frame < 0) shooter_.Shoot(world, s.path);
}

}  // namespace cb
