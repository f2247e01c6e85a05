#include "engine/spline/SplineLine.h"

#include "engine/core/GameObject.h"

namespace cb {

void SetLineFromSpline(LineMesh& line, const Spline& spline) {
    std::vector<Vec3> pts = spline.Polyline(0, 1);
    if (GameObject* owner = line.gameObject()) {
        Mat4 toLocal = owner->WorldToLocal();
        for (Vec3& p : pts) p = toLocal.MultiplyPoint(p);
    }
    line.points = std::move(pts);
    // A closed spline's samples already come back to the start.
    line.closed = false;
}

}  // namespace cb
