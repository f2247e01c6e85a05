#pragma once
// --screenshot-at N:file.png: a PNG of frame N, or of the last frame the run drew ("exit").
#include <vector>

#include "app/LoopObserver.h"
#include "app/Options.h"
#include "app/Screenshooter.h"

namespace cb {

class ScreenshotObserver : public LoopObserver {
public:
    ScreenshotObserver(Screenshooter& shooter, std::vector<FrameFile> shots)
        : shooter_(shooter), shots_(std::move(shots)) {}
    void AfterFrame(World& world, long long frame) override;
    void AtExit(World& world) override;

private:
    Screenshooter& shooter_;
    std::vector<FrameFile> shots_;
};

}  // namespace cb
