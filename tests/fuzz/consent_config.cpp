// consent.json: the simulated consent service's settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "platform/services/SimulatedConsent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (cb::Log::SetEcho(false), true);
    (void)quiet;
    // The string is built from pointer and length, as the bytes may hold zeros and carry no
    // terminator; the result is dropped.
    cb::SimulatedConsentConfig::FromText(std::string(reinterpret_cast<const char*>(data), size), "consent.json");
    return 0;
}
