/*
 * Checks triangulation, boundary extraction and the region operations by comparing areas with sums
 * worked out by hand. Raw rings go through Triangulate, whose mesh is measured triangle by
 * triangle, or through Boundary, whose cleaned rings feed Difference and Union. Orientation is
 * checked along with size, since the area sums rely on it.
 */
#include "content/converter/Tessellate.h"

#include <gtest/gtest.h>

namespace cb::conv {
namespace {

Ring Square(double x, double y, double s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

double MeshArea(const std::vector<Pt>& v, const std::vector<uint32_t>& idx) {
    double a = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        double t = TriangleArea(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
        EXPECT_GT(t, 0) << "triangles come out counter-clockwise and not degenerate";
        a += t;
    }
    return a;
}

TEST(Tessellate, SquareWithHoleUnderBothFillRules) {
    Ring outer = Square(0, 0, 10), hole = Square(2, 2, 6);
    Ring holeReversed(hole.rbegin(), hole.rend());
    struct Case {
        Region region;
        Winding rule;
        double area;
    };
    // Inside the hole two rings of one direction wind twice, which is even but not zero; reversing
    // one gives zero. Cutting the hole leaves 100 - 36 = 64.
    const Case cases[] = {
        {{outer, hole}, Winding::EvenOdd, 64},          // same direction: even-odd still cuts it
        {{outer, holeReversed}, Winding::NonZero, 64},  // opposite direction: non-zero cuts it
        {{outer, hole}, Winding::NonZero, 100},         // same direction under non-zero: filled
    };
    for (const Case& c : cases) {
        std::vector<Pt> v;
        std::vector<uint32_t> idx;
        std::string err;
        ASSERT_TRUE(Triangulate(c.region, c.rule, v, idx, err)) << err;
        EXPECT_NEAR(MeshArea(v, idx), c.area, 1e-9);
        Region clean;
        ASSERT_TRUE(Boundary(c.region, c.rule, clean, err)) << err;
        EXPECT_NEAR(RegionArea(clean), c.area, 1e-9) << "outer rings counter-clockwise, holes clockwise";
    }
}

TEST(Tessellate, DifferenceAndUnionOfCleanRegions) {
    std::string err;
    Region a, b, diff, uni;
    ASSERT_TRUE(Boundary({Square(0, 0, 4)}, Winding::NonZero, a, err));
    ASSERT_TRUE(Boundary({Square(2, 2, 4)}, Winding::NonZero, b, err));
    ASSERT_TRUE(Difference(a, b, diff, err));
    ASSERT_TRUE(Union(a, b, uni, err));
    // The squares overlap in a 2 by 2 corner: 16 - 4 = 12 for the difference, 16 + 16 - 4 = 28 for
    // the union.
    EXPECT_NEAR(RegionArea(diff), 12, 1e-9);
    EXPECT_NEAR(RegionArea(uni), 28, 1e-9);
    Region none;
    // b lies wholly within the union, so nothing remains, and an empty result still counts as
    // success.
    ASSERT_TRUE(Difference(b, uni, none, err));
    EXPECT_NEAR(RegionArea(none), 0, 1e-9);
}

TEST(Tessellate, SelfIntersectingBowTie) {
    // A figure eight: both lobes count under non-zero; the crossing becomes a new vertex.
    Region bow = {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}};
    std::vector<Pt> v;
    std::vector<uint32_t> idx;
    std::string err;
    ASSERT_TRUE(Triangulate(bow, Winding::NonZero, v, idx, err)) << err;
    // The lobes meet at (2, 2), each with base 4 and height 2, so 4 apiece. They wind in opposite
    // directions, yet MeshArea wants both counter-clockwise.
    EXPECT_NEAR(MeshArea(v, idx), 8, 1e-9);
}

}  // namespace
}  // namespace cb::conv
