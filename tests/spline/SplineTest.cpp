/*
 * Checks the Spline curve, the SplineFollower that moves an object along it and the LineMesh laid
 * over it. A position on the curve is given as a percent from 0 to 1 that measures distance
 * travelled, not the index of a control point, so equal percents mean equal lengths. The follower
 * and the clipped line share that measure, which is why the line's tip can be compared with the
 * pen. The first tests use bare splines; the follower tests step a world in frames of 0.1 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineLine.h"

using namespace cb;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A zigzag with uneven spacing and a sharp turn: where a plain parameter walk would speed up and
// slow down, and where a uniform Catmull-Rom would loop.
const std::vector<Vec3> kZigzag{{0, 0}, {1, 2}, {1.2f, 2.1f}, {3, -1}, {5, 0}, {5.1f, 3}};

// One curve for the tests that loop over several; the name appears in failure messages to tell
// which shape broke.
struct Shape {
    const char* name;
    std::vector<Vec3> pts;
    bool closed;
};
// Besides the zigzag these cover a closed curve, the smallest open one with any length, and two
// equal neighbouring points, where the distance between control points is zero.
const std::vector<Shape> kShapes{
    {"zigzag", kZigzag, false},
    {"square loop", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
    {"two points", {{-1, 1, 0}, {2, 3, 0}}, false},
    {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {2, 1}}, false},
};

}  // namespace

TEST(Spline, PassesThroughEveryControlPoint) {
    for (const Shape& s : kShapes) {
        Spline sp(s.pts, s.closed);
        ASSERT_GT(sp.Length(), 0) << s.name;
        for (const Vec3& p : s.pts) {
            // Project turns a point into the percent at which the curve comes nearest to it.
            // Evaluating there must give the point back, which holds only if the curve really
            // passes through it.
            double at = sp.Project(p);
            ExpectNear(sp.EvaluatePosition(at), p, 1e-4f, s.name);
        }
        ExpectNear(sp.EvaluatePosition(0), s.pts.front(), 1e-5f, s.name);
        // A closed curve has one more stretch from the last point back to the first, so percent 1
        // is the first point again.
        ExpectNear(sp.EvaluatePosition(1), s.closed ? s.pts.front() : s.pts.back(), 1e-5f, s.name);
    }
}

TEST(Spline, EqualPercentStepsCoverEqualDistances) {
    for (const Shape& s : kShapes) {
        Spline sp(s.pts, s.closed);
        const int steps = 300;
        // Percent measures distance, so each of the 300 steps should cover 1/300 of the length.
        const double expected = sp.Length() / steps;
        Vec3 prev = sp.EvaluatePosition(0);
        double walked = 0;
        for (int i = 1; i <= steps; ++i) {
            Vec3 p = sp.EvaluatePosition(double(i) / steps);
            double d = Distance(prev, p);
            // Straight-line distance: a step across the sharp turn cuts its corner a little.
            EXPECT_NEAR(d, expected, expected * 0.02) << s.name << " step " << i;
            walked += d;
            prev = p;
        }
        // The straight steps can only fall short of the curve, and with 300 of them the sum must
        // still be within 0.1 % of the length.
        EXPECT_NEAR(walked, sp.Length(), sp.Length() * 0.001) << s.name;
    }
    // The curve is longer than the chords between its points, but not by much.
    Spline zig(kZigzag, false);
    // Straight lines between the control points are the shortest way through them, which makes
    // their sum a lower bound for the length.
    double chords = 0;
    for (size_t i = 1; i < kZigzag.size(); ++i) chords += Distance(kZigzag[i - 1], kZigzag[i]);
    EXPECT_GE(zig.Length(), chords);
    EXPECT_LT(zig.Length(), chords * 1.2);
}

TEST(Spline, ClosedLoopJoinsWithoutAKink) {
    Spline loop({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    ExpectNear(loop.EvaluatePosition(0), loop.EvaluatePosition(1), 1e-5f, "ends meet");
    // Sampled just before the seam, so the direction arriving at the first point is compared with
    // the direction leaving it.
    ExpectNear(loop.EvaluateTangent(0.0), loop.EvaluateTangent(0.9999), 0.02f, "tangent continues");
    ExpectNear(loop.EvaluatePosition(1.25), loop.EvaluatePosition(0.25), 1e-5f, "percent wraps");
    ExpectNear(loop.EvaluatePosition(-0.25), loop.EvaluatePosition(0.75), 1e-5f, "negative wraps");
    // Repeating the first point at the end is the same loop.
    Spline repeated({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, true);
    EXPECT_NEAR(repeated.Length(), loop.Length(), 1e-4);

    Spline open({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false);
    // Percent 1.5 is held at 1 on an open spline, which is the last point, where a closed one
    // would wrap to 0.5.
    ExpectNear(open.EvaluatePosition(1.5), Vec3(0, 2), 1e-5f, "open spline clamps");
    ExpectNear(open.EvaluateTangent(0), Vec3(1, 0), 0.05f, "leaves towards the second point");
}

TEST(Spline, DegenerateSplinesGiveFiniteAnswers) {
    Spline empty;
    EXPECT_EQ(empty.Length(), 0);
    ExpectNear(empty.EvaluatePosition(0.5), Vec3{}, 0, "empty");
    EXPECT_EQ(empty.Project({1, 1}), 0);
    EXPECT_TRUE(empty.Polyline().empty());

    Spline one({{3, 4, 0}}, false);
    EXPECT_EQ(one.Length(), 0);
    ExpectNear(one.EvaluatePosition(0.7), Vec3(3, 4), 0, "single point");
    ExpectNear(one.EvaluateTangent(0.7), Vec3{}, 0, "no direction");

    // Both points coincide, so even the closing stretch has no length and there is no distance to
    // divide by.
    Spline same({{1, 1}, {1, 1}}, true);
    EXPECT_EQ(same.Length(), 0);
    // A percent that is not a number must not spread into the position.
    Vec3 p = same.EvaluatePosition(std::nan(""));
    EXPECT_FALSE(std::isnan(p.x));
}

TEST(Spline, PolylineCoversTheStretchBetweenTwoPercents) {
    Spline sp(kZigzag, false);
    std::vector<Vec3> part = sp.Polyline(0.2, 0.6);
    // More than the two end points are needed here, because the stretch is curved and its length
    // is measured along the returned points below.
    ASSERT_GE(part.size(), 3u);
    ExpectNear(part.front(), sp.EvaluatePosition(0.2), 1e-5f, "starts at from");
    ExpectNear(part.back(), sp.EvaluatePosition(0.6), 1e-5f, "ends at to");
    double len = 0;
    for (size_t i = 1; i < part.size(); ++i) len += Distance(part[i - 1], part[i]);
    // From 0.2 to 0.6 is 0.4 of the whole length.
    EXPECT_NEAR(len, sp.Length() * 0.4, 1e-3);

    // Swapped percents give the same stretch walked the other way, with as many points.
    std::vector<Vec3> back = sp.Polyline(0.6, 0.2);
    ASSERT_EQ(back.size(), part.size());
    ExpectNear(back.front(), part.back(), 0, "reversed");

    std::vector<Vec3> whole = sp.Polyline();
    ExpectNear(whole.front(), kZigzag.front(), 0, "whole from start");
    ExpectNear(whole.back(), kZigzag.back(), 1e-6f, "whole to end");
}

namespace {
// A world with an L-shaped open path and a pen that starts away from it. The follower gets no
// spline here, so each test decides when the pen may begin to move.
struct FollowerFixture : ::testing::Test {
    World world;
    GameObject* pen = nullptr;
    Spline* path = nullptr;
    SplineFollower* follower = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        path = world.CreateObject("path")->AddComponent<Spline>();
        path->SetPoints({{0, 0}, {3, 0}, {3, 4}}, false);
        pen = world.CreateObject("pen");
        pen->localPosition = {9, 9, -2};
        follower = pen->AddComponent<SplineFollower>();
        follower->followSpeed = 1.5f;
    }
    void Step(int n = 1) {
        // At 1.5 units per second a frame of 0.1 s moves the pen by 0.15 units.
        for (int i = 0; i < n; ++i) world.Step(0.1f);
    }
};
}  // namespace

TEST_F(FollowerFixture, MovesAtItsSpeedAndStopsAtTheEnd) {
    follower->spline = path;
    int ends = 0;
    follower->onEndReached = [&] { ++ends; };
    Step(10);  // 1 s at 1.5 units/s
    EXPECT_NEAR(follower->percent(), 1.5 / path->Length(), 1e-4);
    ExpectNear(pen->position().xy(), path->EvaluatePosition(follower->percent()).xy(), 1e-5f, "on the path");
    EXPECT_FLOAT_EQ(pen->position().z, -2);  // keeps its own depth

    // The follower keeps running at the end for many of these frames, yet the callback must come
    // just once.
    Step(100);
    EXPECT_EQ(follower->percent(), 1.0);
    EXPECT_EQ(ends, 1);
    ExpectNear(pen->position(), Vec3(3, 4, -2), 1e-5f, "parked at the end");

    // A negative speed walks backwards, and arriving at the start counts as reaching an end too,
    // hence the second call.
    follower->followSpeed = -1.5f;
    Step(1000);
    EXPECT_EQ(follower->percent(), 0.0);
    EXPECT_EQ(ends, 2);
}

TEST_F(FollowerFixture, OnlyFollowingMovesTheObject) {
    follower->SetPercent(0.5);
    Step(3);  // no spline yet
    ExpectNear(pen->position(), Vec3(9, 9, -2), 0, "no spline");

    follower->spline = path;
    follower->follow = false;
    Step(3);
    ExpectNear(pen->position(), Vec3(9, 9, -2), 0, "not following");
    // A follower that is not following keeps its percent as well as its place.
    EXPECT_EQ(follower->percent(), 0.5);

    follower->follow = true;
    follower->SetEnabled(false);
    Step(3);
    ExpectNear(pen->position(), Vec3(9, 9, -2), 0, "disabled");

    follower->SetEnabled(true);
    follower->SetPercent(0);
    ExpectNear(pen->position(), Vec3(9, 9, -2), 0, "setting the percent does not jump");
    Step();
    // One frame after the reset the pen is 0.15 units along, and since the path sets out along x
    // its x is about 0.15 as well.
    EXPECT_NEAR(follower->percent(), 0.15 / path->Length(), 1e-6);
    EXPECT_NEAR(pen->position().x, 0.15f, 1e-4f);

    // Values outside 0 to 1 are clamped even in the setter, before any frame runs.
    follower->SetPercent(7);
    EXPECT_EQ(follower->percent(), 1.0);
    follower->SetPercent(-1);
    EXPECT_EQ(follower->percent(), 0.0);
}

TEST_F(FollowerFixture, LoopWrapsAroundAClosedPath) {
    path->SetPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    follower->spline = path;
    follower->wrapMode = SplineWrapMode::Loop;
    int laps = 0;
    follower->onEndReached = [&] { ++laps; };
    double lap = path->Length() / 1.5;  // seconds per lap
    // Ten frames make a second, so this is two and a half laps, rounded up. For a loop of exactly
    // 8 units a lap takes 5.33 s, giving 134 frames and 20.1 units, or 2.51 laps.
    int frames = int(std::ceil(lap * 10 * 2.5));
    Step(frames);
    EXPECT_EQ(laps, 2);
    // What remains after the full laps, as a share of one: with 8 units, 20.1 leaves 4.1, or about
    // 0.51.
    double expected = std::fmod(frames * 0.1 * 1.5, path->Length()) / path->Length();
    EXPECT_NEAR(follower->percent(), expected, 1e-4);
}

TEST_F(FollowerFixture, ADestroyedSplineStopsTheFollower) {
    follower->spline = path;
    Step(2);
    Vec3 at = pen->position();
    world.Destroy(path->gameObject());
    Step();  // the path goes at the end of this frame
    // Read again after that frame, because the path was still there during it and the pen could
    // still move.
    at = pen->position();
    Step(3);
    // Nobody cleared the follower's spline: the reference itself turns false once its target is
    // destroyed.
    EXPECT_FALSE(follower->spline);
    ExpectNear(pen->position(), at, 0, "stays put");
}

TEST_F(FollowerFixture, ALineLaidAlongTheSplineEndsWhereTheFollowerStands) {
    path->SetPoints(kZigzag, false);
    GameObject* lineObj = world.CreateObject("line");
    lineObj->localPosition = {1, -2, 0};  // the line's own space is not world space
    auto* line = lineObj->AddComponent<LineMesh>();
    SetLineFromSpline(*line, *path);
    // The line object is only shifted, so the length is the same in its own space as in the world.
    EXPECT_NEAR(line->Length(), path->Length(), 1e-3);

    follower->spline = path;
    // 12 rounds of 3 frames cover 5.4 units. The zigzag's straight chords alone add up to about
    // 11.3, so the pen is still under way at the last check.
    for (int i = 0; i < 12; ++i) {
        Step(3);
        line->clipFrom = 0;
        line->clipTo = float(follower->percent());
        std::vector<Vec3> shown = line->ClippedPoints();
        ASSERT_FALSE(shown.empty());
        // Clipped points are in the line's own space and must be brought into the world before
        // they can be compared with the pen.
        Vec3 tip = lineObj->TransformPoint(shown.back());
        ExpectNear(tip.xy(), pen->position().xy(), 2e-3f, "line tip under the pen");
    }
}
