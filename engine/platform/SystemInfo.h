#pragma once
// Device facts the device profile reads: read from the system once, overridable from the
// command line for tests.
#include <optional>

namespace cb {

struct SystemInfo {
    static int processorCount();
    static int systemMemorySize();    // MB
    static int processorFrequency();  // MHz
    static void Override(std::optional<int> cores, std::optional<int> memoryMb, std::optional<int> cpuMhz);
};

}  // namespace cb
