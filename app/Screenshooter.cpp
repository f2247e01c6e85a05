/*
 * Saves the picture through the platform; a failed write only raises a flag in the shared outcome,
 * so the run goes on.
 */
#include "app/Screenshooter.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace cb {

void Screenshooter::Shoot(World& world, const std::string& path) {
    if (drawFirst_) platform_.renderer().Render(world);
    if (platform_.SaveScreenshot(path)) {
        if (announce_) std::printf("wrote %s\n", path.c_str());
    } else {
        Log::Error("Cannot write the screenshot " + path);
        outcome_.writeFailed = true;
    }
}

}  // namespace cb
