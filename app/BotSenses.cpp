#include "app/BotSenses.h"

#include "app/Bot.h"

namespace cb {

Routine BotTrace(Bot& bot) {
    bot.Fail("trace is not available yet");
    co_return;
}

Routine BotPaint(Bot& bot, int, int) {
    bot.Fail("paint is not available yet");
    co_return;
}

Routine BotNext(Bot& bot) {
    bot.Fail("next is not available yet");
    co_return;
}

Routine BotGallery(Bot& bot, int, int) {
    bot.Fail("gallery is not available yet");
    co_return;
}

}  // namespace cb
