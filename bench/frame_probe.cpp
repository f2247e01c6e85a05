/*
 * Takes running totals of processor time, run-queue wait, page faults, context switches, heap use
 * and stolen time, so that the difference between two samples shows what happened during a frame.
 * Describe subtracts the begin sample from the end one, so both must be taken first. The
 * allocation totals come from the replaced operator new, which counts for the whole program. A
 * /proc read that fails gives 0 instead of stopping the run.
 */
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "bench/FrameProbe.h"

namespace {

// Any thread may allocate, hence atomics; relaxed order is enough because they are plain tallies
// that guard no other data.
std::atomic<long> gAllocations{0}, gAllocatedBytes{0};

double Clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The second field of the thread's schedstat: nanoseconds spent ready on a run queue.
double RunDelay() {
    char buf[128] = {};
    int fd = ::open("/proc/thread-self/schedstat", O_RDONLY);
    if (fd < 0) return 0;
    // One byte is held back so that the zeroed buffer stays terminated for sscanf.
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    unsigned long long run = 0, wait = 0;
    if (std::sscanf(buf, "%llu %llu", &run, &wait) != 2) return 0;
    return double(wait) * 1e-9;
}

// The steal column of this core's line in /proc/stat.
long long Steal() {
    int cpu = sched_getcpu();
    FILE* f = std::fopen("/proc/stat", "r");
    if (!f) return 0;
    char want[16], line[512];
    // The trailing space keeps "cpu1 " from matching the line of cpu10.
    std::snprintf(want, sizeof want, "cpu%d ", cpu);
    long long steal = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, want, std::strlen(want)) != 0) continue;
        unsigned long long v[8] = {};
        // Steal is the eighth number, after user, nice, system, idle, iowait, irq and softirq.
        if (std::sscanf(line + std::strlen(want), "%llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]) == 8)
            steal = (long long)v[7];
        break;
    }
    std::fclose(f);
    return steal;
}

}  // namespace

// Every allocation through operator new is counted (the others reach this one or malloc).
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(long(size), std::memory_order_relaxed);
    // malloc(0) may return null, which would be thrown as a failure, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace cb::bench {

ProbeSample ProbeSample::Now() {
    ProbeSample s;
    s.threadCpu = Clock(CLOCK_THREAD_CPUTIME_ID);
    s.processCpu = Clock(CLOCK_PROCESS_CPUTIME_ID);
    s.runDelay = RunDelay();
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    s.minorFaults = ru.ru_minflt;
    s.majorFaults = ru.ru_majflt;
    s.voluntary = ru.ru_nvcsw;
    s.involuntary = ru.ru_nivcsw;
    s.allocations = gAllocations.load(std::memory_order_relaxed);
    s.allocatedBytes = gAllocatedBytes.load(std::memory_order_relaxed);
    struct mallinfo2 mi = mallinfo2();
    // Blocks malloc maps on their own are counted apart from the arena.
    s.heapMapped = (long long)mi.hblkhd;
    s.heapArena = (long long)mi.arena;
    s.steal = Steal();
    return s;
}

bool FrameProbe::Enabled() {
    // Read once, at the first call; the variable only has to exist, even empty.
    static const bool on = std::getenv("COLORBOOK_FRAME_PROBE") != nullptr;
    return on;
}

std::string FrameProbe::Describe(double frameSeconds) const {
    // For a 10 ms frame with 6 ms cpu and 1 ms ready, off is 3 ms: neither running nor queued. If
    // the process used 9 ms, others is 3 ms.
    const double cpu = end.threadCpu - begin.threadCpu, ready = end.runDelay - begin.runDelay;
    const double others = (end.processCpu - begin.processCpu) - cpu;
    char out[256];
    std::snprintf(
        out, sizeof out,
        "cpu %.2f, ready %.2f, off %.2f, others %.2f ms, faults %ld/%ld, switches %ld/%ld, new %ld (%ld kB), "
        "mapped %+lld kB, arena %+lld kB, steal %lld",
        cpu * 1e3, ready * 1e3, (frameSeconds - cpu - ready) * 1e3, others * 1e3, end.minorFaults - begin.minorFaults,
        end.majorFaults - begin.majorFaults, end.voluntary - begin.voluntary, end.involuntary - begin.involuntary,
        end.allocations - begin.allocations, (end.allocatedBytes - begin.allocatedBytes) / 1024,
        (end.heapMapped - begin.heapMapped) / 1024, (end.heapArena - begin.heapArena) / 1024, end.steal - begin.steal);
    return out;
}

double LogThreshold(double budget) {
    const char* ms = std::getenv("COLORBOOK_BENCH_LOG_MS");
    if (!ms || !*ms) return budget;
    char* rest = nullptr;
    double v = std::strtod(ms, &rest);
    // "4" gives 0.004 s; "abc", "0" and "-1" fall back to the budget.
    return rest != ms && v > 0 ? v * 1e-3 : budget;
}

}  // namespace cb::bench
