#pragma once
// Lays a line mesh along a spline. The line gets the spline's own sample points, so a clip range
// on the line (shares of its length) matches the spline's percents: a line clipped to (0, p)
// ends exactly where a follower at percent p stands.
#include "engine/render/LineMesh.h"
#include "engine/spline/Spline.h"

namespace cb {

// The whole spline into `line`, converted into the line object's local space.
void SetLineFromSpline(LineMesh& line, const Spline& spline);

}  // namespace cb
