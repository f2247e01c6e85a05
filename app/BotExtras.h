#pragma once
// The bot's steps for what a video earns, each played as a player would:
//   skip             wait until the forward button takes presses, press it, watch the video
//   eraser           on an eraser picture's offer, press erase and watch; the erasing plays
//   claim-pen        on a full pen bar, press get pen and watch; the next picture loads
//   special          accept the special-level offer, watch, paint the special picture
//   decline-special  wait for the offer's decline button and press it
//   realistic        accept the second offer, watch, drag the tool until the picture shows
#include "engine/core/Routine.h"

namespace cb {

class Bot;

Routine BotSkip(Bot& bot);
Routine BotEraser(Bot& bot);
Routine BotClaimPen(Bot& bot);
Routine BotSpecial(Bot& bot);
Routine BotDeclineSpecial(Bot& bot);
Routine BotRealistic(Bot& bot);

}  // namespace cb
