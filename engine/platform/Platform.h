#pragma once
// The backend the app runs the game on: a window (platform/sdl) or an offscreen surface
// (platform/headless). Both draw with the software rasteriser unless the GPU is asked for (or, in
// a window, offered): the scene renderer's backend, which the platform installs on Open.
//
// Usage (app):
//   PlatformConfig cfg;                    // width/height = --size (logical pixels), dpi = --dpi,
//   cfg.headless = o.headless;             // title; sizeGiven when --size was on the line
//   std::unique_ptr<Platform> p = cfg.headless ? CreateHeadlessPlatform() : CreateSdlPlatform();
//   std::string err;
//   if (!p->Open(cfg, err)) { ...fall back to headless, say so in one line... }
//                                          // Open installs the PNG codec, fonts and loaders
//   if (!o.inputFile.empty()) p->LoadInputScript(o.inputFile);    // bad lines are logged
//   SystemInfo::Override(o.deviceCores, o.deviceMemoryMb, o.deviceCpuMhz);
//   World world; ...
//   p->Attach(world);                      // UI pointer routing + drawing become world systems
//   for (frame = 1; ...; ++frame) {
//       p->PumpEvents(world);              // events -> world.input (frame = frameCount + 1)
//       if (world.input.quitRequested) break;   // the app flushes the stored settings
//       world.Step(p->FrameTime(dt));      // headless: dt; window: measured time
//       p->Present();                      // window: shows it, waits for the frame-rate target
//       if (screenshot due) p->SaveScreenshot(path);   // PNG of this frame, full pixel size
//   }
//   p->Detach();                           // before the world goes
// Game code reads the screen through Screen::width()/height()/dpi() and the device through
// SystemInfo; sounds go through AudioSource, which uses AudioDevice::Current().
// Factories: platform/headless/HeadlessPlatform.h, platform/sdl/SdlPlatform.h. Tests that load
// sprites or draw text without a platform call InstallAssetBackends() (platform/assets/AssetBackends.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/EventSystem.h"

namespace cb {

struct PlatformConfig {
    int width = 540, height = 960;  // logical pixels (the window's size, or the offscreen frame)
    bool sizeGiven = false;
    float dpi = 0;  // 0: the system's (window) or 160 (headless)
    bool headless = false;
    // "gpu": SDL's accelerated renderer (offscreen when headless); "cpu": the software rasteriser;
    // empty: the GPU in a window when SDL offers one, the software rasteriser headless. A GPU
    // that cannot be had leaves the software rasteriser, with a log line.
    std::string renderer;
    std::string title = "Colorbook";
};

class Platform {
public:
    virtual ~Platform();

    virtual bool Open(const PlatformConfig& config, std::string& error) = 0;
    virtual bool isHeadless() const = 0;

    // Adds the UI pointer routing and the renderer to the world's systems.
    void Attach(World& world);
    void Detach();

    // Native events and this frame's scripted input become world.input: the primary pointer
    // (down/up this frame, held, position in game pixels, touch count), backPressed (Escape /
    // back) and quitRequested (window closed).
    void PumpEvents(World& world);
    // The frame time to step with: the fixed one headless, the measured one in a window.
    virtual float FrameTime(float fixedDt) { return fixedDt; }
    virtual void Present() {}

    bool LoadInputScript(const std::string& path);
    ScriptedInput& script() { return script_; }

    // PNG of the last frame drawn at its full pixel size.
    bool SaveScreenshot(const std::string& path) const;
    const Texture2D& frame() const { return renderer_.frame(); }
    SceneRenderer& renderer() { return renderer_; }

    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    float Dpi() const { return dpi_; }
    virtual AudioDevice& Audio() = 0;

protected:
    virtual void PollNative(InputState& input) = 0;
    void SetScreen(int w, int h, float dpi);

    SceneRenderer renderer_;
    EventSystem events_;
    ScriptedInput script_;
    World* world_ = nullptr;
    int screenW_ = 540, screenH_ = 960;
    float dpi_ = 160;
};

}  // namespace cb
