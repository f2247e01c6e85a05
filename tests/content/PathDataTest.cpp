/*
 * Feeds SVG path strings to ParsePathData and checks the flattened polylines: how many there are,
 * whether they are closed, where they end and how long they are. Malformed strings must be refused
 * with a message that gives an offset.
 */
#include "content/converter/PathData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cb::conv {
namespace {

struct PathCase {
    const char* d;
    size_t subpaths;
    bool firstClosed;
    double endX, endY;  // last point of the last subpath
    double length;      // total length of all subpaths; < 0 skips
};

// The closing edge of a closed polyline counts: "M0 0 H5 V5 h-5 z" must give 20, though only 15 is
// drawn before the z.
double TotalLength(const std::vector<Polyline>& ps) {
    double l = 0;
    for (const Polyline& p : ps) l += PolylineLength(p);
    return l;
}

TEST(PathData, ReadsEveryCommandAbsoluteAndRelative) {
    const double kPi = 3.14159265358979;
    const PathCase cases[] = {
        {"M0 0 L10 0", 1, false, 10, 0, 10},
        {"m1,1 l2,0 l0,2", 1, false, 3, 3, 4},
        {"M0 0 H5 V5 h-5 z", 1, true, 0, 5, 20},
        {"M0 0 10 0 10 10", 1, false, 10, 10, 20},     // extra pairs after M are lines
        {"m0 0 10 0 0 10", 1, false, 10, 10, 20},      // ... relative ones too
        {"M0,0L1e1,0", 1, false, 10, 0, 10},           // exponent
        {"M0-1L-3-1", 1, false, -3, -1, 3},            // signs as separators
        {"M0 0 C0 0 10 0 10 0", 1, false, 10, 0, 10},  // flat cubic
        {"M0 0 c0 5 10 5 10 0 s10 -5 10 0", 1, false, 20, 0, -1},
        {"M0 0 Q5 0 10 0 T20 0", 1, false, 20, 0, 20},
        {"M0 0 q5 5 10 0 t10 0", 1, false, 20, 0, -1},
        {"M10 0 A10 10 0 0 1 -10 0", 1, false, -10, 0, kPi * 10},  // half circle
        {"M10 0 a10 10 0 1 1 -20 0", 1, false, -10, 0, kPi * 10},
        {"M0 0 a1 1 0 00 2 0", 1, false, 2, 0, kPi},  // packed arc flags
        {"M0 0 L1 0 M5 5 L6 5", 2, false, 6, 5, 2},
        {"M0 0 L4 0 L4 3 Z M10 10 l1 0", 2, true, 11, 10, 13},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.d);
        std::vector<Polyline> out;
        std::string err;
        ASSERT_TRUE(ParsePathData(c.d, 0.01, out, err)) << err;
        ASSERT_EQ(out.size(), c.subpaths);
        EXPECT_EQ(out[0].closed, c.firstClosed);
        EXPECT_NEAR(out.back().pts.back().x, c.endX, 1e-6);
        EXPECT_NEAR(out.back().pts.back().y, c.endY, 1e-6);
        if (c.length >= 0) {
            // Chords are shorter than the arc they replace, so one percent is allowed.
            EXPECT_NEAR(TotalLength(out), c.length, c.length * 0.01 + 1e-6);
        }
    }
}

TEST(PathData, CurvesStayWithinTolerance) {
    // A quarter circle as a cubic: every flattened point lies near radius 10.
    std::vector<Polyline> out;
    std::string err;
    ASSERT_TRUE(ParsePathData("M10 0 C10 5.5228 5.5228 10 0 10", 0.01, out, err));
    ASSERT_EQ(out.size(), 1u);
    // Guards against a flattening so coarse that only a few points, all near the circle, would
    // pass the radius check.
    EXPECT_GT(out[0].pts.size(), 8u);
    // The slack covers the flattening tolerance of 0.01 plus the cubic's own small departure from
    // a true circle.
    for (Pt p : out[0].pts) EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 0.03);
}

TEST(PathData, RejectsBadData) {
    // Covers a missing opening move, missing numbers, an unknown letter, an arc flag of 2, a
    // number after z and a nan.
    const char* bad[] = {"L0 0", "M0", "M0 0 L1", "M0 0 X1 1", "M0 0 A1 1 0 2 0 1 1", "M0 0 z 5", "M0 0 Lnan 1"};
    for (const char* d : bad) {
        SCOPED_TRACE(d);
        std::vector<Polyline> out;
        std::string err;
        EXPECT_FALSE(ParsePathData(d, 0.01, out, err));
        EXPECT_NE(err.find("offset"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace cb::conv
