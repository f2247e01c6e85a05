/*
 * Photographs the world after a frame in which the bot moved on to another step or is done.
 */
#include "app/DemoObserver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace cb {

void DemoObserver::AfterFrame(World& world, long long) {
    Bot* bot = bot_.get();
    if (!bot || (bot->currentIndex() == step_ && !bot->done())) return;
    // step_ is updated only after the shot, so here it still points at the step left behind.
    std::string name = bot->steps[std::min(step_, bot->steps.size() - 1)].text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    auto file = "demo-" + std::to_string(++shots_) + "-" + name + ".png";
    shooter_.Shoot(world, (std::filesystem::path(dataDir_) / file).string());
    step_ = bot->currentIndex();
}

}  // namespace cb
