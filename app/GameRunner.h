#pragma once
#include "app/Options.h"

namespace cb {
// Runs the game with the given options until the frames run out, the bot is done or the
// window closes. Returns the process exit code.
int RunGame(const Options& options);
}  // namespace cb
