#pragma once
// How much of an area a pen can paint. The pen starts at the area's middle point and moves in
// small steps inside the area's triangles (anywhere in their bounding rectangle when the area is
// `makeFreeSquare`), and the brush paints every texel within its radius of the pen. The texels
// are those a paint texture of `side` × `side` over the area's bounding rectangle counts: the
// ones whose centre lies inside a triangle.
#include "content/format/PictureTemplate.h"

namespace cb {

struct AreaReach {
    int counted = 0;          // texels inside the triangles
    int reached = 0;          // of those, texels the brush can reach
    bool startInside = true;  // the middle point lies on a counted texel (or next to one)
    double Share() const { return counted > 0 ? double(reached) / counted : 0.0; }
};

// The smallest radius the brush paints with (world units): a reach at it holds for every dab.
inline constexpr double kBrushReach = 0.04;
// The paint texture's side on low-end devices (most use 512): at 256 a texel is still half the
// brush's radius on the largest area, and the check stays quick.
inline constexpr int kReachTextureSide = 256;

// A pen must reach this much more than an area's threshold: a player's rubbing misses some of
// what a pen could reach (corners, necks), and DONE must still come.
inline constexpr double kReachMargin = 0.1;

AreaReach MeasureReach(const PicArea& area, int side = kReachTextureSide, double brushRadius = kBrushReach);

}  // namespace cb
