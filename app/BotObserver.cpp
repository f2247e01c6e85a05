/*
 * Fetches the bot from bot_ anew in every hook because it can come back null; input and the end
 * test then do nothing, and only Conclude counts the loss as an error.
 */
#include "app/BotObserver.h"

#include <cstdio>

namespace cb {

void BotObserver::AfterPump(World& world) {
    if (Bot* bot = bot_.get()) bot->ApplyInput(world.input);
}

bool BotObserver::WantsEnd() const {
    const Bot* bot = bot_.get();
    return bot && (bot->done() || bot->failed());
}

void BotObserver::Conclude(RunOutcome& outcome) {
    if (!judge_) return;
    const Bot* bot = bot_.get();
    if (!bot) {
        std::fprintf(stderr, "colorbook: the bot was lost\n");
    } else if (bot->failed()) {
        // Tested before done(), so a bot reporting both counts as failed.
        std::fprintf(stderr, "colorbook: bot failed in step %s: %s\n", bot->CurrentStep().c_str(),
                     bot->failure().c_str());
    } else if (!bot->done()) {
        std::fprintf(stderr, "colorbook: frames ran out while the bot was in step %s\n", bot->CurrentStep().c_str());
    } else {
        // Done without failing: exitCode keeps whatever value it already had.
        return;
    }
    outcome.exitCode = 1;
}

}  // namespace cb
