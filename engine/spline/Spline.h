#pragma once
// A smooth path through world-space control points (centripetal Catmull-Rom, so it never loops
// or overshoots at sharp corners), open or closed. Everything outside is addressed by percent of
// its length: an arc-length table turns a percent into a place on the curve, so something that
// moves by equal percents moves at an even speed.
//
// The spline ignores its object's transform: the control points are already in world space.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class Spline : public Component {
public:
    Spline() = default;
    Spline(std::vector<Vec3> controlPoints, bool isClosed) { SetPoints(std::move(controlPoints), isClosed); }

    void SetPoints(std::vector<Vec3> controlPoints, bool isClosed);
    void SetClosed(bool isClosed);
    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    int PointCount() const { return int(points_.size()); }
    // Control point i; (0, 0, 0) outside the range.
    Vec3 GetPoint(int i) const;

    // World units along the curve.
    double Length() const;
    Vec3 EvaluatePosition(double percent) const;
    // Unit direction of travel; (0, 0, 0) on a spline with no length.
    Vec3 EvaluateTangent(double percent) const;
    // The percent of the curve point nearest to `point`.
    double Project(Vec3 point) const;
    // Percent reached after travelling `distance` world units from `percent` (negative: backwards).
    // Not clamped or wrapped: the caller decides what the ends mean.
    double Travel(double percent, double distance) const;

    // The curve between two percents as a dense polyline, both ends included (from > to gives the
    // points in reverse). What a line mesh draws to show that stretch of the path.
    std::vector<Vec3> Polyline(double from = 0, double to = 1) const;

    // Samples per span between two control points in the arc-length table.
    static constexpr int kSamplesPerSpan = 24;

private:
    struct Sample {
        int span;     // index into spans_
        float t;      // 0..1 within the span
        double dist;  // world units from the start
        Vec3 pos;
    };
    struct Span {
        Vec3 p0, p1, p2, p3;   // Catmull-Rom neighbourhood; the curve runs from p1 to p2
        float t0, t1, t2, t3;  // centripetal knots
    };

    void Build() const;
    Vec3 SpanPoint(const Span& s, float u) const;
    // Index of the sample at or before `dist` (last index when past the end).
    size_t SampleAt(double dist) const;
    Vec3 PositionAtDistance(double dist) const;
    double ClampPercent(double percent) const;

    std::vector<Vec3> points_;
    bool closed_ = false;

    mutable bool dirty_ = true;
    mutable std::vector<Span> spans_;
    mutable std::vector<Sample> table_;
};

}  // namespace cb
