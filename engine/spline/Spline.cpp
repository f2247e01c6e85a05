/*
 * Turns control points into a smooth curve that callers address by share of its length, from 0 to
 * 1. Setters only store points and mark the cache stale; the next query runs Build, which makes
 * one span per pair of neighbours and samples them into a table of running distances. Queries turn
 * a percent into a distance, find it in that table and interpolate between two samples. Build
 * therefore has to run before anything reads the table or the spans, even in const methods.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cb {

namespace {
// Points closer than this are one point: a repeated control point would give a span of no
// length and a knot step of zero.
constexpr float kSamePoint = 1e-6f;

// A chord of length 4 moves the knot on by 2. The floor keeps the step above zero, because
// SpanPoint divides by differences between knots.
float Knot(float t, Vec3 a, Vec3 b) {
    // Centripetal parameterisation: the knot step is the square root of the chord length.
    return t + std::max(std::sqrt(Distance(a, b)), 1e-4f);
}

Vec3 Mix(Vec3 a, float wa, Vec3 b, float wb) { return a * wa + b * wb; }
}  // namespace

void Spline::SetPoints(std::vector<Vec3> controlPoints, bool isClosed) {
    points_ = std::move(controlPoints);
    closed_ = isClosed;
    dirty_ = true;
}

void Spline::SetClosed(bool isClosed) {
    if (closed_ == isClosed) return;
    closed_ = isClosed;
    dirty_ = true;
}

// Indexes the points as they were given, repeats included, so an index here need not match a span.
// Out of range gives a default Vec3.
Vec3 Spline::GetPoint(int i) const { return (i >= 0 && i < PointCount()) ? points_[i] : Vec3{}; }

void Spline::Build() const {
    if (!dirty_) return;
    dirty_ = false;
    spans_.clear();
    table_.clear();

    std::vector<Vec3> pts;
    // Each point is compared with the last one kept, so only neighbouring repeats vanish; a path
    // may still cross an earlier point.
    for (const Vec3& p : points_)
        if (pts.empty() || Distance(pts.back(), p) > kSamePoint) pts.push_back(p);
    // A closed path that repeats its first point at the end closes by itself.
    if (closed_ && pts.size() > 2 && Distance(pts.front(), pts.back()) <= kSamePoint) pts.pop_back();

    const int n = int(pts.size());
    if (n == 0) return;
    if (n == 1) {
        table_.push_back({0, 0, 0, pts[0]});
        return;
    }

    auto makeSpan = [](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
        Span s{p0, p1, p2, p3, 0, 0, 0, 0};
        s.t1 = Knot(s.t0, p0, p1);
        s.t2 = Knot(s.t1, p1, p2);
        s.t3 = Knot(s.t2, p2, p3);
        return s;
    };
    if (closed_) {
        // Indices wrap round: with four points, the span from point 3 to point 0 takes 2 and 1 as
        // its outer neighbours.
        for (int i = 0; i < n; ++i)
            spans_.push_back(makeSpan(pts[(i - 1 + n) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]));
    } else {
        // The open ends get a mirrored neighbour, so the curve leaves its first point heading
        // for the second.
        for (int i = 0; i + 1 < n; ++i) {
            Vec3 p0 = i > 0 ? pts[i - 1] : pts[0] * 2 - pts[1];
            Vec3 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2 - pts[n - 2];
            spans_.push_back(makeSpan(p0, pts[i], pts[i + 1], p3));
        }
    }

    double dist = 0;
    for (int s = 0; s < int(spans_.size()); ++s) {
        // The end of a span, u = 1, is left out because the next span's u = 0 is the same point.
        // Only the last span needs its end added after the loop.
        for (int k = 0; k < kSamplesPerSpan; ++k) {
            float u = float(k) / kSamplesPerSpan;
            Vec3 pos = k == 0 ? spans_[s].p1 : SpanPoint(spans_[s], u);
            if (!table_.empty()) dist += Distance(table_.back().pos, pos);
            table_.push_back({s, u, dist, pos});
        }
    }
    const Span& last = spans_.back();
    dist += Distance(table_.back().pos, last.p2);
    table_.push_back({int(spans_.size()) - 1, 1, dist, last.p2});
}

Vec3 Spline::SpanPoint(const Span& s, float u) const {
    // Barry and Goldman's pyramid: the curve passes through p1 at u = 0 and p2 at u = 1.
    float t = s.t1 + (s.t2 - s.t1) * u;
    // Each pair of weights sums to 1. With knots 0, 1, 2, 3 and u = 0.5, t is 1.5 and the four
    // points weigh -0.0625, 0.5625, 0.5625 and -0.0625.
    Vec3 a1 = Mix(s.p0, (s.t1 - t) / (s.t1 - s.t0), s.p1, (t - s.t0) / (s.t1 - s.t0));
    Vec3 a2 = Mix(s.p1, (s.t2 - t) / (s.t2 - s.t1), s.p2, (t - s.t1) / (s.t2 - s.t1));
    Vec3 a3 = Mix(s.p2, (s.t3 - t) / (s.t3 - s.t2), s.p3, (t - s.t2) / (s.t3 - s.t2));
    Vec3 b1 = Mix(a1, (s.t2 - t) / (s.t2 - s.t0), a2, (t - s.t0) / (s.t2 - s.t0));
    Vec3 b2 = Mix(a2, (s.t3 - t) / (s.t3 - s.t1), a3, (t - s.t1) / (s.t3 - s.t1));
    return Mix(b1, (s.t2 - t) / (s.t2 - s.t1), b2, (t - s.t1) / (s.t2 - s.t1));
}

double Spline::Length() const {
    Build();
    return table_.empty() ? 0 : table_.back().dist;
}

double Spline::ClampPercent(double percent) const {
    if (std::isnan(percent)) return 0;
    // Closed paths wrap: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 is kept, so it still
    // means the end of the table.
    if (closed_ && (percent < 0 || percent > 1)) {
        percent -= std::floor(percent);
        return percent;
    }
    return std::clamp(percent, 0.0, 1.0);
}

// Index of the last sample at or before the distance. At the full length that is the final sample,
// which has no successor, so callers must handle that case.
size_t Spline::SampleAt(double dist) const {
    auto it =
        std::upper_bound(table_.begin(), table_.end(), dist, [](double d, const Sample& s) { return d < s.dist; });
    if (it == table_.begin()) return 0;
    return size_t(it - table_.begin()) - 1;
}

Vec3 Spline::PositionAtDistance(double dist) const {
    if (table_.empty()) return {};
    size_t i = SampleAt(dist);
    if (i + 1 >= table_.size()) return table_.back().pos;
    const Sample& a = table_[i];
    const Sample& b = table_[i + 1];
    double step = b.dist - a.dist;
    float f = step > 0 ? float((dist - a.dist) / step) : 0.f;
    // Moving along the table's chords keeps the speed exactly even and the point exactly on
    // the line a line mesh draws from the same samples.
    return Lerp(a.pos, b.pos, Clamp01(f));
}

Vec3 Spline::EvaluatePosition(double percent) const {
    Build();
    return PositionAtDistance(ClampPercent(percent) * Length());
}

Vec3 Spline::EvaluateTangent(double percent) const {
    Build();
    double length = Length();
    if (table_.size() < 2 || length <= 0) return {};
    double dist = ClampPercent(percent) * length;
    size_t i = std::min(SampleAt(dist), table_.size() - 2);
    const Sample& a = table_[i];
    const Sample& b = table_[i + 1];
    double step = b.dist - a.dist;
    float f = step > 0 ? Clamp01(float((dist - a.dist) / step)) : 0.f;
    float ua = a.t;
    // When b opens the next span its t is 0, so the interval ends at this span's 1 instead: from
    // 0.9, halfway gives 0.95.
    float ub = b.span == a.span ? b.t : 1.f;
    float u = ua + (ub - ua) * f;
    // The curve's own direction rather than the chord's, so it turns smoothly.
    const Span& s = spans_[a.span];
    constexpr float h = 1e-3f;
    Vec3 d = SpanPoint(s, std::min(u + h, 1.f)) - SpanPoint(s, std::max(u - h, 0.f));
    float len = d.Length();
    if (len <= 0) {
        d = b.pos - a.pos;
        len = d.Length();
    }
    return len > 0 ? d / len : Vec3{};
}

// Finds the nearest point on the table's chords, not on the exact curve. On a tie the earliest
// chord wins.
double Spline::Project(Vec3 point) const {
    Build();
    double length = Length();
    if (table_.size() < 2 || length <= 0) return 0;
    double bestDist = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < table_.size(); ++i) {
        Vec3 a = table_[i].pos, ab = table_[i + 1].pos - a;
        float ll = Dot(ab, ab);
        float f = ll > 0 ? Clamp01(Dot(point - a, ab) / ll) : 0.f;
        Vec3 q = a + ab * f;
        Vec3 dq = point - q;
        float d2 = Dot(dq, dq);
        if (d2 < best) {
            best = d2;
            bestDist = table_[i].dist + (table_[i + 1].dist - table_[i].dist) * f;
        }
    }
    return bestDist / length;
}

// The result is not limited here: 0.9 plus 4 along a length of 20 gives 1.1, which
// EvaluatePosition wraps to 0.1 on a closed path and holds at the end of an open one.
double Spline::Travel(double percent, double distance) const {
    double length = Length();
    return length > 0 ? percent + distance / length : percent;
}

std::vector<Vec3> Spline::Polyline(double from, double to) const {
    Build();
    std::vector<Vec3> out;
    if (table_.empty()) return out;
    double length = Length();
    bool reverse = from > to;
    // Both ends are clamped, never wrapped, so 0.9 to 0.1 on a closed path runs back through 0.5
    // instead of across the seam.
    double d0 = std::clamp(reverse ? to : from, 0.0, 1.0) * length;
    double d1 = std::clamp(reverse ? from : to, 0.0, 1.0) * length;
    out.push_back(PositionAtDistance(d0));
    for (const Sample& s : table_)
        if (s.dist > d0 && s.dist < d1) out.push_back(s.pos);
    if (d1 > d0 || out.empty()) out.push_back(PositionAtDistance(d1));
    if (reverse) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace cb
