#pragma once
// The SVG path-data mini-language (M L H V C S Q T A Z, absolute and relative), read into
// flattened polylines. Curves are split until they are within `tolerance` of the true curve.
#include "content/converter/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace cb::conv {

bool ParsePathData(std::string_view d, double tolerance, std::vector<Polyline>& out, std::string& error);

}  // namespace cb::conv
