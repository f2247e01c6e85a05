#pragma once
// The bot in the run: its finger joins each frame's input, the run ends when it is done or has
// failed, and (unless it only plays the demo) its verdict decides the exit code: 1, with the step
// named, when it failed, was lost or ran out of frames.
#include "app/Bot.h"
#include "app/LoopObserver.h"

namespace cb {

class BotObserver : public LoopObserver {
public:
    BotObserver(Ref<Bot> bot, bool judge) : bot_(bot), judge_(judge) {}
    void AfterPump(World& world) override;
    bool WantsEnd() const override;
    void Conclude(RunOutcome& outcome) override;

private:
    Ref<Bot> bot_;
    bool judge_;
};

}  // namespace cb
