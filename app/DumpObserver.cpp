#include "app/DumpObserver.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace cb {

bool DumpObserver::WriteDump(World& world, const std::string& path) {
    std::ofstream f(path);
    if (!f) {
        Log::Error("Cannot write the scene dump " + path);
        return false;
    }
    // Object names and texts come from content and stored values: bytes that are not UTF-8 come
    // out as U+FFFD rather than stopping the run.
    f << world.Dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    f.flush();
    if (!f) Log::Error("Cannot write the scene dump " + path);
    return bool(f);
}

void DumpObserver::AfterFrame(World& world, long long frame) {
    for (const FrameFile& d : dumps_)
        if (d.frame == frame && !WriteDump(world, d.path)) outcome_.writeFailed = true;
}

void DumpObserver::AtExit(World& world) {
    for (const FrameFile& d : dumps_)
        if (d.frame < 0 && !WriteDump(world, d.path)) outcome_.writeFailed = true;
}

}  // namespace cb
