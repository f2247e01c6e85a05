#include "platform/headless/HeadlessPlatform.h"

#include "platform/sdl/SdlAssets.h"

namespace cb {

std::unique_ptr<Platform> CreateHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

HeadlessPlatform::~HeadlessPlatform() {
    Detach();
    if (AudioDevice::Current() == &audio_) AudioDevice::SetCurrent(nullptr);
}

bool HeadlessPlatform::Open(const PlatformConfig& cfg, std::string& error) {
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192) {
        error = "the screen size must be between 1x1 and 8192x8192";
        return false;
    }
    InstallSdlAssetBackends();
    SetScreen(cfg.width, cfg.height, cfg.dpi > 0 ? cfg.dpi : 160);
    AudioDevice::SetCurrent(&audio_);
    return true;
}

}  // namespace cb
