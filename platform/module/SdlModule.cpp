/*
 * Finds the window module beside the running executable, loads it and checks the table it returns
 * before handing it out. The outcome, good or bad, is kept for the life of the process, so a
 * failed load is reported again on later calls but not retried.
 */
#include "platform/module/SdlModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace cb {

namespace {
struct Opened {
    const SdlModuleEntry* entry = nullptr;
    std::string error;
};

std::filesystem::path ExecutableDir(std::string& error) {
    std::error_code ec;
    // The kernel's link to the running binary, so the result depends neither on the working
    // directory nor on how the program was started.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) {
        error = "cannot find the executable's own directory (/proc/self/exe: " + ec.message() + ")";
        return {};
    }
    return self.parent_path();
}

Opened Open() {
    Opened o;
    std::filesystem::path dir = ExecutableDir(o.error);
    if (dir.empty()) return o;
    const std::string file = (dir / kSdlModuleFile).string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        o.error = "the window module is not at " + file + ", beside the executable";
        return o;
    }
    // Every symbol now: a module that does not fit says so here, not in the middle of a frame.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        o.error = "cannot load the window module " + file + ": " + (why ? why : "unknown error");
        return o;
    }
    using EntryFn = const SdlModuleEntry* (*)();
    auto fn = reinterpret_cast<EntryFn>(dlsym(handle, kSdlModuleSymbol));
    const SdlModuleEntry* entry = fn ? fn() : nullptr;
    // The number is compared before the function pointers are read, since their places in the
    // struct mean something only when both sides agree on its layout.
    if (!entry || entry->abi != kSdlModuleAbi || !entry->createWindowPlatform || !entry->createOffscreenGpu) {
        o.error = "the window module " + file + " does not belong to this build of the game";
        return o;  // left loaded: unloading code that may have run is not worth the risk
    }
    o.entry = entry;
    return o;
}
}  // namespace

const SdlModuleEntry* OpenSdlModule(std::string& error) {
    static std::once_flag once;
    static Opened opened;
    // Threads that arrive during the first load wait here until `opened` is filled; afterwards it
    // is only read.
    std::call_once(once, [] { opened = Open(); });
    if (!opened.entry) error = opened.error;
    return opened.entry;
}

}  // namespace cb
