// ads.json: the simulated ad networks' settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "platform/services/SimAdsConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs on the first input only, so log echo goes off once and stays off
    // for later inputs.
    static bool quiet = (cb::Log::SetEcho(false), true);
    (void)quiet;
    cb::SimAdsConfig::FromText(std::string(reinterpret_cast<const char*>(data), size), "ads.json");
    return 0;
}
