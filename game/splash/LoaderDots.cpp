/*
 * Each frame adds unscaled time to a running clock, then pads the dots to three characters with
 * spaces.
 */
#include "game/splash/LoaderDots.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace cb {

void LoaderDots::Update() {
    time_ += Time::unscaledDeltaTime();
    Text* t = label.get();
    if (!t || step <= 0) return;
    int dots = 1 + int(time_ / step) % 3;
    t->text = word + std::string(size_t(dots), '.') + std::string(size_t(3 - dots), ' ');
}

}  // namespace cb
