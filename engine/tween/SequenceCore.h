#pragma once
// Shared state of a sequence; see Sequence.h for what it means to the game.
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace cb::detail {

struct SequenceCore final : TweenCore {
    struct Item {
        std::shared_ptr<TweenCore> tween;  // callbacks are empty tweens of length 0
        double at = 0;
        bool done = false;  // reached its end in the current loop
    };
    std::vector<Item> items;
    double lastInsert = 0;  // where Join places the next tween

    // Where the previous update left the timeline.
    int64_t cycle = 0;
    double cursor = 0;

    // Adds a tween (or an empty one for a callback) at a time; false when it cannot go in.
    bool Place(const std::shared_ptr<TweenCore>& tween, double at);

    void Startup() override;
    void Apply(double pos) override;
    bool Targets(const void* t) const override;

private:
    void StepForward(double to);
    void StepBack(double to);
    void Rewind();
};

}  // namespace cb::detail
