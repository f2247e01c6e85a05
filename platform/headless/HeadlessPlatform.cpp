/*
 * Sets up a platform without a window, in which a refused or missing GPU leads to software drawing
 * instead of an error. Open refuses a bad size before it installs anything, then publishes this
 * object's recorder as the process-wide audio device, which the destructor withdraws.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "platform/assets/AssetBackends.h"
#include "platform/module/SdlModule.h"

namespace cb {

std::unique_ptr<Platform> CreateHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

HeadlessPlatform::~HeadlessPlatform() {
    Detach();
    renderer_.SetBackend(nullptr);
    // Another platform may have installed its own device since, so the global is cleared only
    // while it still points at this object's member.
    if (AudioDevice::Current() == &audio_) AudioDevice::SetCurrent(nullptr);
}

bool HeadlessPlatform::Open(const PlatformConfig& cfg, std::string& error) {
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192) {
        error = "the screen size must be between 1x1 and 8192x8192";
        return false;
    }
    InstallAssetBackends();
    if (cfg.renderer == "gpu") {
        // Offscreen GPU drawing, read back for screenshots: to compare with the software frames.
        std::string why;
        const SdlModuleEntry* sdl = OpenSdlModule(why);
        // Either step, loading the module or creating the renderer, leaves its reason in the same
        // `why`, so one warning serves both.
        if (auto gpu = sdl ? sdl->createOffscreenGpu(why) : nullptr) {
            Log::Info(std::string("Drawing with the GPU offscreen through the ") + gpu->name() + " renderer");
            renderer_.SetBackend(std::move(gpu));
        } else {
            Log::Warning("No GPU drawing offscreen (" + why + "); drawing in software");
        }
    }
    SetScreen(cfg.width, cfg.height, cfg.dpi > 0 ? cfg.dpi : 160);
    AudioDevice::SetCurrent(&audio_);
    return true;
}

}  // namespace cb
