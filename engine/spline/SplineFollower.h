#pragma once
// Carries its object along a spline at an even speed in world units per second.
//
// Only following moves the object: assigning a spline or setting the percent changes where the
// next step starts from, not where the object is now, so a caller can glide the object to the
// start by other means and then let the follower take over from there.
#include <functional>

#include "engine/core/Component.h"
#include "engine/spline/Spline.h"

namespace cb {

enum class SplineWrapMode {
    Clamp,  // stop at the end (or the start, going backwards)
    Loop,   // start again from the other end
};

class SplineFollower : public Component {
public:
    Ref<Spline> spline;     // unset: the follower does nothing
    bool follow = true;     // advance every frame by itself
    float followSpeed = 1;  // world units per second; negative runs backwards
    SplineWrapMode wrapMode = SplineWrapMode::Clamp;
    // The spline is a flat path: by default the object keeps its own z so its draw order stays.
    bool applyZ = false;
    // Called once each time the follower arrives at the end it is heading for (Clamp), or
    // passes it (Loop).
    std::function<void()> onEndReached;

    double percent() const { return percent_; }
    // Where following goes on from; the object is not moved.
    void SetPercent(double p);
    // Puts the object at the current percent now.
    void ApplyMotion();
    // Advances by a distance as a frame of following would (what Update does with the frame time).
    void Travel(double distance);

    void Update() override;

private:
    double percent_ = 0;
};

}  // namespace cb
