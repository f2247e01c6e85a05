#pragma once
// What the bot knows about the game: where things are and what a player would see, and the
// steps that play a phase with that knowledge.
#include "engine/core/Routine.h"

namespace cb {

class Bot;

Routine BotTrace(Bot& bot);
Routine BotPaint(Bot& bot, int wrong, int limit);
Routine BotNext(Bot& bot);
Routine BotGallery(Bot& bot, int tile, int areas);

}  // namespace cb
