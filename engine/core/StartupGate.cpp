#include "engine/core/StartupGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace cb::StartupGate {
namespace {

std::mutex g_mutex;
std::condition_variable g_opened;
bool g_open = true;

}  // namespace

void Close() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open = false;
}

void Open() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_open) return;
        g_open = true;
    }
    g_opened.notify_all();
}

void Wait() {
    std::unique_lock<std::mutex> lock(g_mutex);
    g_opened.wait_for(lock, std::chrono::seconds(1), [] { return g_open; });
}

}  // namespace cb::StartupGate
