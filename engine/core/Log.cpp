/*
 * Sends each line under one mutex to standard error, a file and a hook, as far as each is set. The
 * on/off flag is atomic, so a disabled log returns before taking the lock.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace cb {
namespace {
std::mutex g_mutex;
std::atomic<bool> g_enabled{true};
bool g_echo = true;
FILE* g_file = nullptr;
std::function<void(std::string_view)> g_hook;

void Write(const char* level, std::string_view line) {
    if (!g_enabled.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    if (g_echo) std::fprintf(stderr, "%s%.*s\n", level, int(line.size()), line.data());
    if (g_file) {
        std::fprintf(g_file, "%s%.*s\n", level, int(line.size()), line.data());
        // Flushed per line, so earlier lines survive a crash.
        std::fflush(g_file);
    }
    // The hook gets the line without its level prefix. It runs with the mutex held, so it must not
    // log.
    if (g_hook) g_hook(line);
}
}  // namespace

std::string Log::Printable(std::string_view text, size_t maxBytes) {
    std::string out;
    for (char ch : text) {
        // Tested before each character, so a four-byte escape can overshoot: 79 bytes plus one
        // gives 83.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        // Where char is signed, UTF-8 bytes would be negative and pass for control bytes.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

void Log::Info(std::string_view line) { Write("", line); }
void Log::Warning(std::string_view line) { Write("warning: ", line); }
void Log::Error(std::string_view line) { Write("error: ", line); }
void Log::SetEnabled(bool on) { g_enabled = on; }
bool Log::Enabled() { return g_enabled; }

void Log::OpenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
}

void Log::SetEcho(bool toStderr) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = toStderr;
}

void Log::SetHook(std::function<void(std::string_view)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = std::move(hook);
}

}  // namespace cb
