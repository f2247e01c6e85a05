#pragma once
// The demo shown when no window can open: a screenshot in the data folder after each of the
// bot's steps, demo-1-accept-age.png, demo-2-trace.png, ..., named after the step just finished.
#include <string>

#include "app/Bot.h"
#include "app/LoopObserver.h"
#include "app/Screenshooter.h"

namespace cb {

class DemoObserver : public LoopObserver {
public:
    DemoObserver(Ref<Bot> bot, Screenshooter& shooter, std::string dataDir)
        : bot_(bot), shooter_(shooter), dataDir_(std::move(dataDir)) {}
    void AfterFrame(World& world, long long frame) override;

private:
    Ref<Bot> bot_;
    Screenshooter& shooter_;
    std::string dataDir_;
    size_t step_ = 0;
    int shots_ = 0;
};

}  // namespace cb
