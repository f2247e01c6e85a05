#pragma once
// The SDL code (the window, the sound output, drawing with the GPU) is a module of its own,
// libcolorbook_sdl.so beside the executable, opened the first time a window or the GPU is asked
// for: a headless run never loads SDL and the forty libraries it brings (sound servers, X11,
// Wayland, codecs), which start-up would pay for before the first frame. The module's calls
// into the engine are to the executable that opens it.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/render/RenderBackend.h"

namespace cb {

// What the module offers; a module built from other sources than the executable is refused.
struct SdlModuleEntry {
    int abi = 0;
    // The desktop window (platform/sdl/SdlPlatform.h).
    std::unique_ptr<Platform> (*createWindowPlatform)() = nullptr;
    // Headless GPU drawing through SDL's offscreen driver; nullptr with `why` when there is none.
    std::unique_ptr<RenderBackend> (*createOffscreenGpu)(std::string& why) = nullptr;
};

inline constexpr const char* kSdlModuleFile = "libcolorbook_sdl.so";
// The module's one exported name: a function returning its SdlModuleEntry.
inline constexpr const char* kSdlModuleSymbol = "colorbook_sdl_module";
// Bumped with any change to SdlModuleEntry or to what the two sides share; each side compiles
// its own copy, so a module of another build is told apart.
inline constexpr int kSdlModuleAbi = 1;

// Opens the module from the executable's own directory (never from the working directory or a
// search path); nullptr with `error` saying what is missing or wrong. Opened once per process.
const SdlModuleEntry* OpenSdlModule(std::string& error);

}  // namespace cb
