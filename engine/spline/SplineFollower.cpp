/*
 * Turns a distance into a new percent on the spline, settles the ends by wrap mode, then places
 * the object. Update feeds Travel with speed times frame time, so manual and automatic moves share
 * one path.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {

void SplineFollower::SetPercent(double p) {
    if (std::isnan(p)) p = 0;
    percent_ = std::clamp(p, 0.0, 1.0);
}

void SplineFollower::ApplyMotion() {
    if (!spline || !gameObject()) return;
    Vec3 p = spline->EvaluatePosition(percent_);
    if (!applyZ) p.z = gameObject()->position().z;
    gameObject()->SetPosition(p);
}

void SplineFollower::Travel(double distance) {
    if (!spline || spline->Length() <= 0 || distance == 0) return;
    double next = spline->Travel(percent_, distance);
    bool reached = false;
    if (wrapMode == SplineWrapMode::Loop) {
        if (next >= 1 || next < 0) reached = true;
        // Wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        next -= std::floor(next);
    } else {
        double end = distance > 0 ? 1.0 : 0.0;
        // Tested before percent_ changes, so a follower resting at its end stays silent.
        bool wasAtEnd = percent_ == end;
        next = std::clamp(next, 0.0, 1.0);
        reached = next == end && !wasAtEnd;
    }
    percent_ = next;
    ApplyMotion();
    if (reached && onEndReached) onEndReached();
}

void SplineFollower::Update() {
    if (!follow || !spline) return;
    Travel(double(followSpeed) * Time::deltaTime());
}

}  // namespace cb
