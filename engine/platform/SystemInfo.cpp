/*
 * Gathers core count, memory size and clock speed through the standard library, /proc and /sys.
 * The first getter or Override call runs Read once; the static it fills is shared by them all, so
 * an override holds for later getters.
 */
#include "engine/platform/SystemInfo.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace cb {

namespace {
struct Facts {
    int cores = 1, memoryMb = 0, mhz = 0;
};

int ReadInt(const char* file) {
    std::ifstream in(file);
    long long v = 0;
    return (in >> v) ? int(v) : 0;
}

Facts Read() {
    Facts f;
    f.cores = int(std::thread::hardware_concurrency());
    // hardware_concurrency returns 0 when it cannot tell; that counts as one core.
    if (f.cores <= 0) f.cores = 1;
    std::ifstream mem("/proc/meminfo");
    for (std::string line; std::getline(mem, line);) {
        if (line.rfind("MemTotal:", 0) == 0) {
            std::istringstream s(line.substr(9));
            long long kb = 0;
            s >> kb;
            // The kernel reports kB, and the division rounds down: 4000000 / 1024 gives 3906 MB.
            f.memoryMb = int(kb / 1024);
            break;
        }
    }
    // The highest rated frequency when the kernel tells it, else what /proc/cpuinfo reports now.
    int khz = ReadInt("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // This file holds kHz, so 2400000 becomes 2400 MHz; a missing file reads as 0 and leads to the
    // fallback.
    if (khz > 0) {
        f.mhz = khz / 1000;
    } else {
        std::ifstream cpu("/proc/cpuinfo");
        for (std::string line; std::getline(cpu, line);) {
            if (line.rfind("cpu MHz", 0) == 0) {
                auto colon = line.find(':');
                if (colon != std::string::npos) f.mhz = int(std::stod(line.substr(colon + 1)));
                break;
            }
        }
    }
    return f;
}

Facts& Current() {
    static Facts f = Read();
    return f;
}
}  // namespace

int SystemInfo::processorCount() { return Current().cores; }
int SystemInfo::systemMemorySize() { return Current().memoryMb; }
int SystemInfo::processorFrequency() { return Current().mhz; }

void SystemInfo::Override(std::optional<int> cores, std::optional<int> memoryMb, std::optional<int> cpuMhz) {
    Facts& f = Current();
    // An empty optional leaves the current value alone.
    if (cores) f.cores = *cores;
    if (memoryMb) f.memoryMb = *memoryMb;
    if (cpuMhz) f.mhz = *cpuMhz;
}

}  // namespace cb
