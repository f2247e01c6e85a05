#pragma once
// The play scene with a picture placed and the pen ready on its first segment; the finger is the
// swipe pad's pressed flag, and the frame time is an exact 1/64 s so timings land on frames.
#include <functional>
#include <string>
#include <vector>

#include "engine/spline/SplineFollower.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/fx/Vibration.h"
#include "game/input/SwipePad.h"
#include "game/outline/DrawOutline.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/services/InitializeFirebase_CB.h"
#include "tests/flow/FlowFixture.h"

namespace cb::testing {

// Counts what the outline asks of the vibration motor.
struct CountingVibration : IVibration {
    int pulses = 0;
    void Init() override {}
    void Vibrate(long) override {}
    void Vibrate(const std::vector<long>&, int) override { ++pulses; }
    int AndroidVersion() const override { return 0; }
};

// Three segments; 1 and 2 carry stray lines, segment 0 reveals the Eye, segment 2 the Nose.
inline std::string EraserPicture(bool withStrays = true) {
    std::string s =
        "colorbook-picture 1\nname Pear\ncharacter\nisEreaserWork 1\nend\npainter\nend\n"
        "area Area 0\ncorrect #ea5a47\ncolors #5c9e31 #ea5a47 #61b2e4\nMidPoint 0.5 0.4\n"
        "vertices 3\n0 0  1 0  0 1\ntriangles 1\n0 1 2\nend\n"
        "segment Segment 0\npoints 2\n0 0  1 0\nend\n"
        "segment Segment 1\npoints 2\n1 0  1 1\nend\n"
        "segment Segment 2\npoints 2\n1 1  0 1\nend\n";
    if (withStrays) {
        s += "stray\nsegment 1\npoints 2\n1 1  1.4 1.3\ntarget 1.4 1.3 0\npenEnd 1.4 1.3 0\nend\n";
        s += "stray\nsegment 2\npoints 2\n0 1  -0.4 1.3\ntarget -0.4 1.3 0\npenEnd -0.4 1.3 0\nend\n";
    }
    s += "scenery Eye\nreveal segment 0\nvertices 3\n0 0  0.1 0  0 0.1\ntriangles 1\n0 1 2\nend\n";
    s += "scenery Nose\nreveal segment 2\nvertices 3\n0 0  0.1 0  0 0.1\ntriangles 1\n0 1 2\nend\n";
    s += "ereaser\nsprite Sprites/Eraser\nposition 3 -4 0\nend\n";
    return s;
}

class OutlineFixture : public FlowFixture {
protected:
    static constexpr float kDt = 1.0f / 64;
    CountingVibration vibration;

    void SetUp() override {
        FlowFixture::SetUp();
        SwipePad::Pressed = false;
        InitializeFirebase_CB::ForgetMirrors();
        Vibration::SetService(&vibration);
    }
    void TearDown() override {
        SwipePad::Pressed = false;
        InitializeFirebase_CB::ForgetMirrors();
        Vibration::SetService(nullptr);
        FlowFixture::TearDown();
    }

    // The Gameplay scene on picture `id`, with the sound settings' defaults stored.
    void Play(int id = 0) {
        PlayerPrefs::SetInt("CHARACTER_ID", id);
        Run("Gameplay", 1);
        Frames(3);
        ASSERT_NE(outline(), nullptr) << "the picture was not placed";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
    void Seconds(float s) { Frames(int(s * 64 + 0.5f)); }
    void Hold(float s) {
        SwipePad::Pressed = true;
        Seconds(s);
    }
    void Lift(float s) {
        SwipePad::Pressed = false;
        Seconds(s);
    }
    // Holds until `done` (at most `limit` seconds); false when it never happened.
    bool HoldUntil(const std::function<bool()>& done, float limit = 20) {
        SwipePad::Pressed = true;
        for (int i = 0; i < int(limit * 64); ++i) {
            if (done()) return true;
            world->Step(kDt);
        }
        return done();
    }
    // Traces the current segment to its end and lifts until the pen is back on the paper's path.
    void TraceSegment() {
        const int at = outline()->index;
        ASSERT_TRUE(HoldUntil([&] { return outline()->hasReached; })) << "segment " << at << " never reached its end";
        Lift(1.5f);
        ASSERT_EQ(outline()->index, at + 1);
    }

    Character* picture() const { return lm() ? lm()->currentCharacter.get() : nullptr; }
    DrawOutline* outline() const { return picture() ? picture()->outlines.get() : nullptr; }
    PenAnimation* penAnim() const { return lm()->PenController->Animations.get(); }
    SplineFollower* follower() const { return outline()->OutlineFollower.get(); }
    GameObject* pen() const { return lm()->PenController->gameObject(); }
    OutlinePath* segment(int i) const { return outline()->Outlines[i].get(); }
    float clipTo(int i) const { return segment(i)->splineMesh->clipTo; }
    GameObject* scenery(const std::string& name) const { return picture()->gameObject()->Find(name); }
};

}  // namespace cb::testing
