#pragma once
// The bot before a rewarded video: waits for the video panel (failing, with the step named, when
// none comes within a few seconds), then either lets the video play to its end and closes it, or
// closes it at once.
#include "engine/core/Routine.h"

namespace cb {

class Bot;

Routine BotWatchVideo(Bot& bot, bool toTheEnd);

}  // namespace cb
