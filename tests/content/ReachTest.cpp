// What share of an area a pen from its middle point can paint.
#include "content/check/Reach.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Axis-aligned rectangles as one area's triangles.
PicArea Rects(std::initializer_list<std::array<float, 4>> rects, PicVec2 mid) {
    PicArea a;
    for (auto [x0, y0, x1, y1] : rects) {
        // The base index is read before the four corners go in, so a second rectangle uses 4, 5, 6
        // and 4, 6, 7. Rectangles share no vertices, so parts that touch do so by position alone.
        uint32_t k = uint32_t(a.mesh.vertices.size());
        a.mesh.vertices.insert(a.mesh.vertices.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        a.mesh.indices.insert(a.mesh.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }
    a.MidPoint = mid;
    return a;
}

TEST(Reach, APenReachesItsOwnIslandAndWhatItsBrushTouches) {
    struct Case {
        const char* what;
        PicArea area;
        bool freeSquare;
        double share;
    };
    // Expected shares are ratios of areas: the two far islands measure 2 and 1, so a start on the
    // bigger gives 2 of 3 and on the smaller 1 of 3.
    const Case cases[] = {
        {"one square", Rects({{0, 0, 1, 1}}, {0.5f, 0.5f}), false, 1.0},
        {"a U: round the hole through the neck",
         Rects({{0, 0, 3, 0.2f}, {0, 0.2f, 0.2f, 2}, {2.8f, 0.2f, 3, 2}}, {0.1f, 1.5f}), false, 1.0},
        {"two islands far apart, from the bigger", Rects({{0, 0, 2, 1}, {3, 0, 4, 1}}, {1, 0.5f}), false, 2.0 / 3},
        {"two islands far apart, from the smaller", Rects({{0, 0, 2, 1}, {3, 0, 4, 1}}, {3.5f, 0.5f}), false, 1.0 / 3},
        {"the pen roams the rectangle", Rects({{0, 0, 2, 1}, {3, 0, 4, 1}}, {3.5f, 0.5f}), true, 1.0},
        // 0.03 apart: the brush (0.04) paints across what the pen cannot cross.
        {"islands within the brush's radius", Rects({{0, 0, 1, 1}, {1.03f, 0, 2, 1}}, {0.5f, 0.5f}), false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicArea a = c.area;
        a.makeFreeSquare = c.freeSquare;
        AreaReach r = MeasureReach(a);
        // A floor on the count gives the 0.01 tolerance its meaning; a handful of counts could not
        // resolve a third that finely.
        EXPECT_GT(r.counted, 10000);
        EXPECT_NEAR(r.Share(), c.share, 0.01);
    }
}

TEST(Reach, AMiddlePointOffTheAreaReachesNothing) {
    // The middle point sits at x 1.5, half a unit from both squares and so well beyond the brush's
    // 0.04.
    AreaReach r = MeasureReach(Rects({{0, 0, 1, 1}, {2, 0, 3, 1}}, {1.5f, 0.5f}));
    EXPECT_FALSE(r.startInside);
    EXPECT_EQ(r.reached, 0);
    EXPECT_EQ(MeasureReach(PicArea{}).counted, 0);  // no triangles: nothing to count
}

}  // namespace
}  // namespace cb
