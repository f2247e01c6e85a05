#include "content/converter/Strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace cb::conv {

namespace {

constexpr double kSampleSpacing = 0.02;  // coverage is judged at points this far apart
constexpr double kSameLine = 0.35;       // × line width: closer than this reads as the same line
constexpr double kMinOverlap = 0.25;     // a shared stretch shorter than this is a crossing or a joint
constexpr double kCornerAngle = 0.7;     // radians of turn that make a vertex a corner worth cutting at

void SimplifyRange(const std::vector<Pt>& in, size_t a, size_t b, double tol, std::vector<bool>& keep) {
    if (b <= a + 1) return;
    double best = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
        double d = DistanceToSegment(in[i], in[a], in[b]);
        if (d > best) {
            best = d;
            at = i;
        }
    }
    if (best > tol) {
        keep[at] = true;
        SimplifyRange(in, a, at, tol, keep);
        SimplifyRange(in, at, b, tol, keep);
    }
}

double PathLength(const std::vector<Pt>& p) {
    double l = 0;
    for (size_t i = 1; i < p.size(); ++i) l += Dist(p[i - 1], p[i]);
    return l;
}

// The edges of the strokes kept so far, bucketed so a point's neighbours are found quickly.
class EdgeGrid {
public:
    void Add(const std::vector<Pt>& pts, bool closed) {
        size_t n = pts.size();
        for (size_t i = 0; i + (closed ? 0 : 1) < n && n > 1; ++i) {
            Pt a = pts[i], b = pts[(i + 1) % n];
            size_t id = edges_.size();
            edges_.push_back({a, b});
            int64_t x0 = Cell(std::min(a.x, b.x)), x1 = Cell(std::max(a.x, b.x));
            int64_t y0 = Cell(std::min(a.y, b.y)), y1 = Cell(std::max(a.y, b.y));
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y) cells_[Key(x, y)].push_back(id);
        }
    }
    // Whether some kept edge passes within `tol` of p (tol must not exceed a cell).
    bool Near(Pt p, double tol) const {
        int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                auto it = cells_.find(Key(x, y));
                if (it == cells_.end()) continue;
                for (size_t id : it->second)
                    if (DistanceToSegment(p, edges_[id].first, edges_[id].second) < tol) return true;
            }
        return false;
    }

private:
    static constexpr double kCell = 0.1;
    static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / kCell)); }
    static int64_t Key(int64_t x, int64_t y) { return x * 1000003 + y; }
    std::vector<std::pair<Pt, Pt>> edges_;
    std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// The line through `pts` with no two points further apart than kSampleSpacing.
std::vector<Pt> Densify(const std::vector<Pt>& pts) {
    std::vector<Pt> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) {
            int n = static_cast<int>(std::ceil(Dist(pts[i - 1], pts[i]) / kSampleSpacing));
            for (int k = 1; k < n; ++k) out.push_back(pts[i - 1] + (pts[i] - pts[i - 1]) * (double(k) / n));
        }
        out.push_back(pts[i]);
    }
    return out;
}

// Whether the point `at` units along a line lies on an earlier stretch of the same line: the
// line turned back on itself. Neighbouring stretches of a curve are near too, but only about as
// near as they are along the line; a line that doubles back is near after going much further.
// On a loop (`loop` its length, else 0) the way round past the seam counts as well.
bool RetracesEarlier(Pt q, double at, const std::vector<Pt>& line, const std::vector<double>& arc, double loop,
                     double tol) {
    for (size_t k = 0; k + 1 < line.size() && arc[k] < at; ++k) {
        Pt a = line[k], b = line[k + 1];
        if (q.x < std::min(a.x, b.x) - tol || q.x > std::max(a.x, b.x) + tol || q.y < std::min(a.y, b.y) - tol ||
            q.y > std::max(a.y, b.y) + tol)
            continue;
        Pt ab = b - a;
        double l2 = Dot(ab, ab), t = l2 > 0 ? std::clamp(Dot(q - a, ab) / l2, 0.0, 1.0) : 0.0;
        double d = Dist(q, a + ab * t), back = at - (arc[k] + t * (arc[k + 1] - arc[k]));
        if (loop > 0) back = std::min(back, loop - back);
        if (d < tol && back > 2.5 * d + 2 * kSampleSpacing) return true;
    }
    return false;
}

// The parts of an open line left once every covered stretch of at least kMinOverlap is taken
// out. Each part keeps the point where its stretch begins, so it still meets the line it ran along.
std::vector<std::vector<Pt>> Uncovered(const std::vector<Pt>& d, const std::vector<bool>& covered, bool& cut) {
    size_t n = d.size();
    std::vector<double> arc(n, 0);
    for (size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + Dist(d[i - 1], d[i]);
    std::vector<bool> removed(n, false);
    cut = false;
    for (size_t i = 0; i < n;) {
        if (!covered[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < n && covered[j + 1]) ++j;
        if (arc[j] - arc[i] >= kMinOverlap) {
            cut = true;
            // Leave the run's first and last points to the parts on either side.
            for (size_t k = i + 1; k < j; ++k) removed[k] = true;
            if (i == 0) removed[0] = true;
            if (j == n - 1) removed[j] = true;
        }
        i = j + 1;
    }
    std::vector<std::vector<Pt>> parts;
    for (size_t i = 0; i < n;) {
        if (removed[i]) {
            ++i;
            continue;
        }
        std::vector<Pt> part;
        while (i < n && !removed[i]) part.push_back(d[i++]);
        if (part.size() >= 2) parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

double Stroke::Length() const {
    double l = PathLength(pts);
    if (closed && pts.size() > 2) l += Dist(pts.back(), pts.front());
    return l;
}

std::vector<Pt> SimplifyPoints(const std::vector<Pt>& pts, double tolerance) {
    if (pts.size() < 3) return pts;
    std::vector<bool> keep(pts.size(), false);
    keep.front() = keep.back() = true;
    SimplifyRange(pts, 0, pts.size() - 1, tolerance, keep);
    std::vector<Pt> out;
    for (size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) out.push_back(pts[i]);
    return out;
}

void DropOverlaps(std::vector<Stroke>& strokes) {
    // Longer strokes are kept first, so of two copies the longer (or, when equal, the earlier
    // in the art) is the one traced.
    std::vector<size_t> order(strokes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<double> length(strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) length[i] = strokes[i].Length();
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return length[a] > length[b]; });

    EdgeGrid kept;
    std::vector<std::vector<Stroke>> result(strokes.size());
    for (size_t idx : order) {
        const Stroke& s = strokes[idx];
        double tol = std::clamp(kSameLine * s.width, 0.02, 0.09);
        std::vector<Pt> loop = s.pts;
        if (s.closed) loop.push_back(loop.front());
        std::vector<double> loopArc(loop.size(), 0);
        for (size_t i = 1; i < loop.size(); ++i) loopArc[i] = loopArc[i - 1] + Dist(loop[i - 1], loop[i]);
        std::vector<Pt> d = Densify(loop);
        std::vector<bool> covered(d.size());
        bool any = false;
        size_t firstFree = d.size();
        double at = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            if (i > 0) at += Dist(d[i - 1], d[i]);
            covered[i] =
                kept.Near(d[i], tol) || RetracesEarlier(d[i], at, loop, loopArc, s.closed ? loopArc.back() : 0.0, tol);
            any = any || covered[i];
            if (!covered[i] && firstFree == d.size()) firstFree = i;
        }
        std::vector<Stroke>& out = result[idx];
        if (!any) {
            out.push_back(s);
        } else if (firstFree == d.size()) {
            // Entirely along lines already kept: a copy.
        } else {
            if (s.closed) {
                // Start the loop at a free point so no covered stretch wraps around the seam.
                d.pop_back();
                covered.pop_back();
                std::rotate(d.begin(), d.begin() + static_cast<long>(firstFree), d.end());
                std::rotate(covered.begin(), covered.begin() + static_cast<long>(firstFree), covered.end());
                d.push_back(d.front());
                covered.push_back(false);
            }
            bool cut = false;
            std::vector<std::vector<Pt>> parts = Uncovered(d, covered, cut);
            if (!cut) {
                out.push_back(s);
            } else {
                // The loop's first and last parts meet at the seam: they are one line.
                if (s.closed && parts.size() > 1 && Dist(parts.front().front(), d.front()) < 1e-9 &&
                    Dist(parts.back().back(), d.back()) < 1e-9) {
                    parts.back().insert(parts.back().end(), parts.front().begin() + 1, parts.front().end());
                    parts.erase(parts.begin());
                }
                for (std::vector<Pt>& part : parts) {
                    if (PathLength(part) < 0.5 * s.width) continue;  // a nub of a near copy, not a line
                    Stroke piece;
                    piece.pts = SimplifyPoints(part, 0.002);
                    piece.width = s.width;
                    out.push_back(std::move(piece));
                }
            }
        }
        for (const Stroke& k : out) kept.Add(k.pts, k.closed);
    }
    std::vector<Stroke> flat;
    for (auto& r : result)
        for (Stroke& s : r) flat.push_back(std::move(s));
    strokes = std::move(flat);
}

void JoinStrokes(std::vector<Stroke>& strokes, double joinDistance) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < strokes.size() && !joined; ++i) {
            if (strokes[i].closed) continue;
            for (size_t j = i + 1; j < strokes.size() && !joined; ++j) {
                if (strokes[j].closed || std::fabs(strokes[i].width - strokes[j].width) > 0.02) continue;
                Stroke& a = strokes[i];
                Stroke& b = strokes[j];
                std::vector<Pt> bp = b.pts;
                bool ok = true;
                if (Dist(a.pts.back(), bp.front()) < joinDistance) {
                } else if (Dist(a.pts.back(), bp.back()) < joinDistance) std::reverse(bp.begin(), bp.end());
                else if (Dist(a.pts.front(), bp.back()) < joinDistance) {
                    std::reverse(a.pts.begin(), a.pts.end());
                    std::reverse(bp.begin(), bp.end());
                } else if (Dist(a.pts.front(), bp.front()) < joinDistance) std::reverse(a.pts.begin(), a.pts.end());
                else ok = false;
                if (!ok) continue;
                // Ends that only nearly meet keep both points: the short bridge hides under the caps.
                bool same = Dist(a.pts.back(), bp.front()) < 1e-4;
                a.pts.insert(a.pts.end(), bp.begin() + (same ? 1 : 0), bp.end());
                strokes.erase(strokes.begin() + static_cast<long>(j));
                joined = true;
            }
        }
    }
    for (Stroke& s : strokes)
        if (!s.closed && s.pts.size() > 3 && Dist(s.pts.front(), s.pts.back()) < joinDistance) {
            s.pts.pop_back();
            s.closed = true;
        }
}

int PieceCount(double length, double maxLength, double pieceLength) {
    if (length <= maxLength) return 1;
    return std::max(2, static_cast<int>(std::ceil(length / pieceLength)));
}

std::vector<Stroke> SplitLong(const Stroke& s, double maxLength, double pieceLength) {
    double total = s.Length();
    int pieces = PieceCount(total, maxLength, pieceLength);
    if (pieces == 1 || s.pts.size() < 2) return {s};
    std::vector<Pt> p = s.pts;
    if (s.closed) p.push_back(p.front());
    std::vector<double> arc(p.size(), 0);
    for (size_t i = 1; i < p.size(); ++i) arc[i] = arc[i - 1] + Dist(p[i - 1], p[i]);
    auto turn = [&](size_t i) {
        Pt u = p[i] - p[i - 1], v = p[i + 1] - p[i];
        return std::fabs(std::atan2(Cross(u, v), Dot(u, v)));
    };

    // Each cut is a vertex (a corner near the ideal spot, or a point put there) and a position.
    std::vector<Pt> q;            // p with the cut points inserted
    std::vector<size_t> cuts{0};  // indices into q where pieces start
    double step = total / pieces, window = 0.2 * step;
    size_t next = 0;  // p's next vertex to copy
    for (int c = 1; c < pieces; ++c) {
        double ideal = step * c;
        size_t bestAt = 0;
        double bestTurn = kCornerAngle;
        for (size_t i = std::max<size_t>(next, 1); i + 1 < p.size(); ++i) {
            if (arc[i] < ideal - window) continue;
            if (arc[i] > ideal + window) break;
            double t = turn(i);
            if (t > bestTurn) {
                bestTurn = t;
                bestAt = i;
            }
        }
        if (bestAt > 0) {
            for (; next <= bestAt; ++next) q.push_back(p[next]);
            cuts.push_back(q.size() - 1);
            continue;
        }
        for (; next < p.size() && arc[next] <= ideal; ++next) q.push_back(p[next]);
        if (next == 0 || next >= p.size()) continue;
        double seg = arc[next] - arc[next - 1];
        double f = seg > 0 ? (ideal - arc[next - 1]) / seg : 0;
        Pt at = p[next - 1] + (p[next] - p[next - 1]) * f;
        if (Dist(at, q.back()) > 1e-6) q.push_back(at);
        cuts.push_back(q.size() - 1);
    }
    for (; next < p.size(); ++next) q.push_back(p[next]);
    cuts.push_back(q.size() - 1);

    std::vector<Stroke> out;
    for (size_t c = 1; c < cuts.size(); ++c) {
        if (cuts[c] <= cuts[c - 1]) continue;
        Stroke piece;
        piece.width = s.width;
        piece.pts.assign(q.begin() + static_cast<long>(cuts[c - 1]), q.begin() + static_cast<long>(cuts[c]) + 1);
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace cb::conv
