/*
 * Fixes the process's start during static initialisation and measures the first presented frame
 * against it. NoteFirstPresent stores the result once in g_first, which FirstPresent hands out;
 * the memory figures come from /proc.
 */
#include "app/StartClock.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace cb::StartClock {
namespace {

long long Ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Made with the executable's statics, before main.
const long long g_startNs = Ns(CLOCK_MONOTONIC) - Ns(CLOCK_PROCESS_CPUTIME_ID);
std::optional<FirstFrame> g_first;

// A "VmRSS:"/"VmHWM:" line of /proc/self/status, in MiB.
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    // strtod skips the blanks after the name and stops at the unit. The kernel counts in kB, so
    // 204800 gives 200 MiB.
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::strtod(line.c_str() + n, nullptr) / 1024.0;
    return 0;
}

}  // namespace

void NoteFirstPresent() {
    if (g_first) return;
    FirstFrame f;
    // Read before the memory figure, so that opening /proc is not counted in the time.
    f.clockNs = Ns(CLOCK_MONOTONIC);
    f.ms = double(f.clockNs - g_startNs) / 1e6;
    f.residentMiB = StatusMiB("VmRSS:");
    g_first = f;
    char line[120];
    std::snprintf(line, sizeof line, "First frame on screen after %.1f ms, %.1f MiB resident", f.ms, f.residentMiB);
    Log::Info(line);
}

std::optional<FirstFrame> FirstPresent() { return g_first; }

double PeakResidentMiB() { return StatusMiB("VmHWM:"); }

}  // namespace cb::StartClock
