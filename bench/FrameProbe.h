#pragma once
// What the process did during a frame besides taking its time, to tell a one-off slow frame's
// cause: the main thread's own processor time, the time it stood ready while something else ran
// on its core, the time it slept (waiting for a lock, a join or the disk), page faults, context
// switches, the processor time of the process's other threads, allocations, and the bytes the
// heap took from or gave back to the system. Reading it costs some tens of microseconds, so the
// benchmarks read it only when COLORBOOK_FRAME_PROBE is set, and outside the timed frame.
#include <string>

namespace cb::bench {

struct ProbeSample {
    double threadCpu = 0, processCpu = 0;  // seconds
    double runDelay = 0;                   // seconds ready but not running
    long minorFaults = 0, majorFaults = 0, voluntary = 0, involuntary = 0;
    long allocations = 0, allocatedBytes = 0;  // operator new calls in this binary
    long long heapMapped = 0, heapArena = 0;   // malloc's mmapped blocks and arenas
    long long steal = 0;                       // the hypervisor's stolen ticks on this core

    static ProbeSample Now();
};

// Begin() before the frame and End() after it, then Describe(the frame's time): "cpu 0.40, ready
// 0.00, off 0.00, others 0.00 ms, faults 0/0, switches 0/0, new 12 (3 kB), mapped +0 kB, arena
// +0 kB, steal 0": off is the frame's time neither run nor ready (asleep, or the core taken away
// by the hypervisor), others the other threads' processor time.
struct FrameProbe {
    static bool Enabled();
    ProbeSample begin, end;
    void Begin() { begin = ProbeSample::Now(); }
    void End() { end = ProbeSample::Now(); }
    std::string Describe(double frameSeconds) const;
};

// The log threshold in seconds: COLORBOOK_BENCH_LOG_MS if set (a lower line than the budget,
// to see the frames that come near it), else `budget`.
double LogThreshold(double budget);

}  // namespace cb::bench
