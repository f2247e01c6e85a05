// The scripted pointer input (--input FILE), parsed and replayed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cb::ScriptedInput in;
    std::vector<std::string> errors;
    in.Parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    cb::PointerState p;
    long long last = in.events().empty() ? 0 : in.events().back().frame;
    // Frames are replayed from 1 up to the last event's frame, but no further than 199, so a huge
    // frame number can't stall the run.
    for (long long f = 1; f <= last && f < 200; ++f) in.Apply(f, p);
    return 0;
}
