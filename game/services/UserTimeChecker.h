#pragma once
// Records when the game was first opened: on the first start the current local time goes under
// "FirstOpenTime" as ISO 8601 text ("2026-12-24T08:56:34+01:00") and is written to disk at once;
// later starts log how many hours have passed since. Nothing else reads it.
//
// A stored text that cannot be read (hand-edited, or written by something else) is logged and
// left as it is: the start goes on and the value is not overwritten on a guess.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace cb {

class UserTimeChecker : public Component {
public:
    bool allowInternetPanel = false;  // set in the scene; nothing reads it

    // The clock the checker reads; tests move it.
    static inline std::function<std::chrono::system_clock::time_point()> Now = [] {
        return std::chrono::system_clock::now();
    };

    void Start() override;

    // Local time with its offset from UTC.
    static std::string Format(std::chrono::system_clock::time_point t);
    // "YYYY-MM-DD", "T" or a space, "HH:MM" with optional seconds and fraction, then "Z", an
    // offset "+HH:MM" / "+HHMM" / "+HH", or nothing for local time. Anything else: nothing.
    static std::optional<std::chrono::system_clock::time_point> Parse(const std::string& text);
};

}  // namespace cb
