#pragma once
// The game's log: one line per call, to standard error and to log.txt in the data folder.
// A start-up chore can switch it off for the rest of the run.
#include <functional>
#include <string>
#include <string_view>

namespace cb {

class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    static void SetEnabled(bool on);
    static bool Enabled();
    // Mirror every line into this file (truncated when opened); empty path closes it.
    static void OpenFile(const std::string& path);
    static void SetEcho(bool toStderr);
    // Tests read the lines the game wrote; the hook sees every line while it is set.
    static void SetHook(std::function<void(std::string_view)> hook);
    // Outside text made fit for one log line: control bytes (an escape sequence, a line break)
    // come out as \xNN, and it is cut to about `maxBytes` with "..." at the end.
    static std::string Printable(std::string_view text, size_t maxBytes = 80);
};

}  // namespace cb
