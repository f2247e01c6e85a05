// settings.json in the data folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/services/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (cb::Log::SetEcho(false), true);
    (void)quiet;
    // GameSettings is reached through static calls, so values could carry over between inputs;
    // resetting first makes each input independent of earlier ones.
    cb::GameSettings::Reset();
    cb::GameSettings::LoadFromText(std::string(reinterpret_cast<const char*>(data), size), "settings.json");
    return 0;
}
