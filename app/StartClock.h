#pragma once
// How long the player waits for the game to show something: from the process's start to the
// first frame on the screen, and the memory held by then.
//
//   StartClock::NoteFirstPresent();     // after each present; only the first one counts
//   StartClock::FirstPresent()->ms;     // milliseconds after the process started
//
// The process's start is the moment the executable's statics were made less the processor time
// the process had used by then: loading and linking its libraries is work, not waiting. A
// launcher that wants the exact figure compares `clockNs` (the monotonic clock, the one of
// std::chrono::steady_clock) with its own reading before it started the process.
#include <optional>

namespace cb::StartClock {

struct FirstFrame {
    double ms = 0;           // after the process started
    long long clockNs = 0;   // the monotonic clock when it was shown
    double residentMiB = 0;  // the process's resident memory then
};

// The first call logs one line ("First frame on screen after ... ms") and keeps the figures.
void NoteFirstPresent();
std::optional<FirstFrame> FirstPresent();

// The most memory this process has held resident so far (its own address space only, whatever
// started it); 0 where the system does not say.
double PeakResidentMiB();

}  // namespace cb::StartClock
