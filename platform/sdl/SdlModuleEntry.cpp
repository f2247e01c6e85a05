// The module's side of platform/module/SdlModule.h: what the executable finds by name.
#include "platform/module/SdlModule.h"
#include "platform/sdl/SdlGeometryBackend.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

std::unique_ptr<cb::RenderBackend> CreateOffscreenGpu(std::string& why) {
    return cb::SdlGeometryBackend::CreateOffscreen(why);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const cb::SdlModuleEntry* colorbook_sdl_module() {
    static const cb::SdlModuleEntry entry{cb::kSdlModuleAbi, &cb::CreateSdlPlatform, &CreateOffscreenGpu};
    return &entry;
}
