/*
 * Keeps one process-wide state behind a mutex and wakes the waiting threads through a condition
 * variable when it changes.
 */
#include "engine/core/StartupGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace cb::StartupGate {
namespace {

enum class State { Closed, Open, Abandoned };

std::mutex g_mutex;
std::condition_variable g_changed;
State g_state = State::Open;

void Set(State s, bool onlyWhenClosed = false) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_state == s || (onlyWhenClosed && g_state != State::Closed)) return;
        g_state = s;
    }
    g_changed.notify_all();
}

}  // namespace

void Close() { Set(State::Closed); }
void Open() { Set(State::Open); }
void Abandon() { Set(State::Abandoned, true); }  // an open gate has let everything go already

bool IsClosed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state == State::Closed;
}

bool Wait() {
    std::unique_lock<std::mutex> lock(g_mutex);
    // The predicate is tested again after each wake-up. If the second runs out, the state is still
    // Closed and the line below answers true, so the work goes ahead.
    g_changed.wait_for(lock, std::chrono::seconds(1), [] { return g_state != State::Closed; });
    return g_state != State::Abandoned;
}

}  // namespace cb::StartupGate
