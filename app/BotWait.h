#pragma once
// The bot's one way to wait: up to `seconds` of game time for `cond`; ok says whether it came.
// A macro rather than a routine taking a predicate: GCC 12 can destroy non-trivial temporaries
// of a co_await expression twice, so the bot's waits build none. Use it inside a Routine.
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#define BOT_WAIT_FOR(cond, seconds, ok)           \
    do {                                          \
        double until_ = Time::time() + (seconds); \
        (ok) = true;                              \
        while (!(cond)) {                         \
            if (Time::time() > until_) {          \
                (ok) = false;                     \
                break;                            \
            }                                     \
            co_await NextFrame{};                 \
        }                                         \
    } while (0)
