#pragma once
// `colorbook playtest`: plays every shipped picture (or a given few) headless, each in a child
// process of this binary, with two players — the bot's path through each area and quick random
// scribbles (BotScribble) — and prints how many seconds of rubbing each area took before its done
// button showed. Exit code 1 when any picture could not be finished by either player.
#include <ostream>

#include "app/Options.h"

namespace cb {

int RunPlaytest(const Options& options, const char* argv0, std::ostream& out);

}  // namespace cb
