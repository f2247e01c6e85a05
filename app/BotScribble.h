#pragma once
// A second way to rub an area, closer to a player's hand than the bot's path: quick random
// strokes back and forth at about 900 pixels a second over a patch of the area that still shows
// white, moving to another such patch every few strokes. The player sees the picture: where white
// is left, and the way round the area's bends to a patch the straight way does not reach; a
// stroke that runs into the border just stops there. When the colour has stopped spreading for a
// while, the player looks closer: shorter strokes right over a spot still white, anywhere in the
// area, until the done button shows.
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "game/paint/PaintPhaseQuery.h"

namespace cb {

class BotScribble {
public:
    static constexpr float kFingerSpeed = 900;  // pixels a second

    explicit BotScribble(unsigned seed);
    bool empty() const { return points_.empty(); }
    // Where the finger goes this frame, from where it is (it may leave the screen: the bot then
    // lifts it and puts it down again).
    Vec2 Next(Vec2 finger, float dt);

private:
    bool Painted(Vec3 world) const;
    void NoticeStall(float dt);
    Vec3 WhiteSpot();
    void PickPatch();
    void PickStroke(Vec3 pen);

    std::mt19937 rng_;
    RubSteering shape_;         // the area's shape, to find the way round to a patch out of sight
    std::vector<Vec3> points_;  // the area on a coarse grid, world units
    std::vector<Vec3> fine_;    // a finer grid, read once the player looks closer
    float best_ = 0;            // the most coverage seen so far
    float sinceGain_ = 0;       // seconds since it last grew
    int sinceRead_ = 0;         // frames since coverage was read
    bool closer_ = false;       // looking closer: short strokes over white spots
    Vec3 patch_{};
    Vec3 strokeTo_{};
    int strokesLeft_ = 0;
    int strokeFrames_ = 0;
};

}  // namespace cb
