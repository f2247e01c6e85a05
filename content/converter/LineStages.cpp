// The line layer's stages (strokes and scenery, tracing order, stray lines) and the realistic
// objects of special pictures.
#include "content/converter/PictureDraft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cb::conv {

namespace {

// Tracing follows the pen at about 2 units a second: a segment should take one to six seconds.
constexpr double kMinSegmentLength = 1.0;  // shorter lines show up as scenery instead
// At about 2 units a second this is the six-second end of the range.
constexpr double kMaxSegmentLength = 12.0;
constexpr double kPieceLength = 10.0;  // an overlong line is cut into pieces about this long
// In world units, because strokes are mapped before they are joined.
constexpr double kJoinDistance = 0.12;
constexpr double kMaxPointSpacing = 0.25;
constexpr double kPi = 3.14159265358979;

// Decides three things below: whether long lines are cut, whether at least one line must be
// traced, and whether scenery waits for a segment.
bool Traced(const PictureDraft& d) { return d.opt.kind == PictureKind::Main; }

// Only traced pictures need lines cut to a tracing length; elsewhere segments are static art.
double MaxLength(const PictureDraft& d) { return Traced(d) ? kMaxSegmentLength : std::numeric_limits<double>::max(); }

// Each subpath becomes one ring in world units. The closed flag is not looked at, because SVG
// fills an open subpath as if its ends were connected. Which rings are holes is left to the
// winding rule used later.
Region ToRegion(const SvgShape& shape, const Mapping& m) {
    Region r;
    for (const Polyline& p : shape.subpaths) {
        Ring ring;
        for (Pt q : p.pts) ring.push_back(m(q));
        r.push_back(std::move(ring));
    }
    return r;
}

// Control points for a spline through the line: simplified, then no two further apart than
// kMaxPointSpacing.
std::vector<Pt> ControlPoints(const std::vector<Pt>& pts, bool closed) {
    std::vector<Pt> in = pts;
    // Repeating the first point lets the closing edge be simplified and subdivided like the
    // others; the repeat is removed again at the end.
    if (closed && !in.empty()) in.push_back(in.front());
    std::vector<Pt> simple = SimplifyPoints(in, 0.01);
    std::vector<Pt> out;
    for (size_t i = 0; i < simple.size(); ++i) {
        if (i > 0) {
            double dist = Dist(simple[i - 1], simple[i]);
            // A gap of 0.6 gives n = ceil(2.4) = 3, so two points are added and the spacing
            // becomes 0.2. A gap of 0.25 or less adds none.
            int n = static_cast<int>(std::ceil(dist / kMaxPointSpacing));
            for (int k = 1; k < n; ++k) out.push_back(simple[i - 1] + (simple[i] - simple[i - 1]) * (double(k) / n));
        }
        out.push_back(simple[i]);
    }
    if (closed && out.size() > 1) out.pop_back();
    return out;
}

// A stroke as a filled shape: a quad per piece and a disc per joint (round caps and joins).
bool ThickenStroke(const Stroke& s, std::vector<Pt>& v, std::vector<uint32_t>& idx, std::string& error) {
    // The discs and quads overlap freely and are merged by the non-zero rule. That works only
    // while all parts wind the same way; opposite windings would cancel where they overlap and
    // leave holes.
    Region parts;
    double r = s.width / 2;
    auto disc = [&](Pt c) {
        Ring ring;
        // Sixteen corners, 22.5 degrees apart, taken counter-clockwise.
        for (int i = 0; i < 16; ++i) {
            double t = 2 * kPi * i / 16;
            ring.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
        parts.push_back(std::move(ring));
    };
    std::vector<Pt> pts = s.pts;
    // The repeated first point yields the closing quad; the second disc on the same spot changes
    // nothing under the non-zero rule.
    if (s.closed && !pts.empty()) pts.push_back(pts.front());
    for (size_t i = 0; i < pts.size(); ++i) {
        disc(pts[i]);
        if (i == 0) continue;
        Pt dir = pts[i] - pts[i - 1];
        double l = Len(dir);
        // Coinciding points have no direction to divide by, and the disc already covers them.
        if (l < 1e-9) continue;
        Pt n{-dir.y / l * r, dir.x / l * r};
        Ring q{pts[i - 1] - n, pts[i] - n, pts[i] + n, pts[i - 1] + n};
        // Keeps the quad counter-clockwise like the discs.
        if (SignedArea(q) < 0) std::reverse(q.begin(), q.end());
        parts.push_back(std::move(q));
    }
    return Triangulate(parts, Winding::NonZero, v, idx, error);
}

double PolyDistance(Pt p, const std::vector<PicVec2>& pts, bool closed) {
    double best = std::numeric_limits<double>::max();
    size_t n = pts.size();
    // An open line of n points has n - 1 segments, a closed one has n with the last wrapping to
    // the first. Adding to i rather than subtracting from n avoids unsigned underflow on an empty
    // list, which returns the largest double.
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        Pt a{pts[i].x, pts[i].y}, b{pts[(i + 1) % n].x, pts[(i + 1) % n].y};
        best = std::min(best, DistanceToSegment(p, a, b));
    }
    if (n == 1) best = Dist(p, {pts[0].x, pts[0].y});
    return best;
}

Pt P(PicVec2 v) { return {v.x, v.y}; }
PicVec2 V2(Pt p) { return {static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y))}; }

// The line layer's strokes in world units, and its filled shapes as scenery.
bool ReadLineLayer(const SvgArt& art, PictureDraft& d, std::vector<Stroke>& strokes, std::string& error) {
    // A shape with both a visible stroke and a visible fill yields strokes and scenery.
    for (const SvgShape& s : art.line) {
        if (s.stroked && s.stroke.a > 0.01) {
            for (const Polyline& p : s.subpaths) {
                Stroke st;
                for (Pt q : p.pts) {
                    Pt w = d.map(q);
                    // Points that fall together in world units are skipped, so neighbouring points
                    // of a stroke differ and each piece has a direction.
                    if (st.pts.empty() || Dist(st.pts.back(), w) > 1e-6) st.pts.push_back(w);
                }
                // A closed subpath reduced to two points would run back over itself, so it is kept
                // as an open line.
                st.closed = p.closed && st.pts.size() > 2;
                st.width = std::max(0.05, s.strokeWidth * d.map.s);
                if (st.pts.size() >= 2) strokes.push_back(std::move(st));
            }
        }
        if (s.filled && s.fill.a > 0.01) {
            Region clean;
            std::string e;
            std::vector<Pt> v;
            std::vector<uint32_t> idx;
            // The shape's own fill rule is settled first. The resulting outline is then
            // triangulated by positive winding, whichever rule the SVG used.
            if (!Boundary(ToRegion(s, d.map), s.evenOdd ? Winding::EvenOdd : Winding::NonZero, clean, e) ||
                !Triangulate(clean, Winding::Positive, v, idx, e)) {
                error = "line layer " + s.element + ": cannot triangulate: " + e;
                return false;
            }
            PicScenery sc;
            sc.color = ToPic(s.fill);
            MeshFrom(v, idx, sc.mesh);
            if (!sc.mesh.indices.empty()) d.lineScenery.push_back(std::move(sc));
        }
    }
    return true;
}

// Rotates or reverses `s` so it starts where it is nearest to `end`; returns that distance.
double NearestStart(Pt end, const Stroke& s, size_t& at, bool& reverse) {
    // The stroke itself stays as it is: at and reverse report the choice, and TracingOrder carries
    // it out. A closed line may start at any of its points, an open one only at its two ends. On a
    // tie the earlier candidate wins, so an open line is not reversed needlessly.
    double best = std::numeric_limits<double>::max();
    if (s.closed) {
        for (size_t k = 0; k < s.pts.size(); ++k) {
            double dist = Dist(end, s.pts[k]);
            if (dist < best) {
                best = dist;
                at = k;
                reverse = false;
            }
        }
    } else {
        double d0 = Dist(end, s.pts.front()), d1 = Dist(end, s.pts.back());
        if (d0 < best) {
            best = d0;
            at = 0;
            reverse = false;
        }
        if (d1 < best) {
            best = d1;
            at = 0;
            reverse = true;
        }
    }
    return best;
}

}  // namespace

// Sorts the line art into d.traced and d.lineScenery, which TracingOrder then moves into the
// picture. Overlaps are dropped and loose ends joined before lengths are compared, since both
// steps can change how long a line is. The sort is stable, so lines of equal length keep their
// order and the result is repeatable.
bool StrokesAndScenery(const SvgArt& art, PictureDraft& d, std::string& error) {
    std::vector<Stroke> strokes;
    if (!ReadLineLayer(art, d, strokes, error)) return false;
    DropOverlaps(strokes);
    JoinStrokes(strokes, kJoinDistance);
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const Stroke& a, const Stroke& b) { return a.Length() > b.Length(); });
    // The longest lines are traced, as many as the segment budget holds; the rest is scenery.
    const double maxLength = MaxLength(d);
    std::vector<Stroke> small;
    d.traced.clear();
    int pieces = 0;
    for (Stroke& s : strokes) {
        // The budget counts the pieces a line will be cut into, not lines, because TracingOrder
        // cuts later with the same two lengths.
        int need = PieceCount(s.Length(), maxLength, kPieceLength);
        // A line that does not fit is passed over, but shorter ones after it may still fit. With a
        // budget of 10 and 8 used, a line needing 3 pieces becomes scenery and a later one needing
        // 1 is traced.
        if (s.Length() >= kMinSegmentLength && pieces + need <= d.opt.maxSegments) {
            pieces += need;
            d.traced.push_back(std::move(s));
        } else {
            small.push_back(std::move(s));
        }
    }
    // A traced picture needs something to trace, even if every line is too short or over the
    // budget. The strokes were sorted, so the first small one is the longest.
    if (Traced(d) && d.traced.empty() && !small.empty()) {
        d.traced.push_back(std::move(small.front()));
        small.erase(small.begin());
    }
    for (const Stroke& s : small) {
        std::vector<Pt> v;
        std::vector<uint32_t> idx;
        std::string e;
        if (!ThickenStroke(s, v, idx, e)) {
            error = "line layer: a short stroke cannot be triangulated: " + e;
            return false;
        }
        PicScenery sc;
        // These strokes are drawn black, whatever colour they had in the art.
        sc.color = {0, 0, 0, 1};
        MeshFrom(v, idx, sc.mesh);
        if (!sc.mesh.indices.empty()) d.lineScenery.push_back(std::move(sc));
    }
    return true;
}

// Works in three passes: order whole lines, cut them and store the pieces as segments, then attach
// the scenery. The scenery comes last because it refers to segments by index.
void TracingOrder(PictureDraft& d) {
    // Start with the longest line, then always the nearest loose end.
    std::vector<Stroke> ordered;
    // An alias of d.traced: it is emptied while the lines are ordered and refilled below with the
    // cut pieces. The first entry is the longest, as StrokesAndScenery leaves them sorted.
    std::vector<Stroke>& left = d.traced;
    if (!left.empty()) {
        ordered.push_back(std::move(left.front()));
        left.erase(left.begin());
    }
    while (!left.empty()) {
        // The pen finishes a closed line where it started.
        Pt end = ordered.back().closed ? ordered.back().pts.front() : ordered.back().pts.back();
        size_t best = 0, bestAt = 0;
        bool reverse = false;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < left.size(); ++i) {
            size_t at = 0;
            bool rev = false;
            double dist = NearestStart(end, left[i], at, rev);
            if (dist < bestD) {
                bestD = dist;
                best = i;
                bestAt = at;
                reverse = rev;
            }
        }
        Stroke s = std::move(left[best]);
        left.erase(left.begin() + static_cast<long>(best));
        // Rotating a closed line only moves its starting point; the closing edge still joins the
        // last point to the first.
        if (s.closed) std::rotate(s.pts.begin(), s.pts.begin() + static_cast<long>(bestAt), s.pts.end());
        else if (reverse) std::reverse(s.pts.begin(), s.pts.end());
        ordered.push_back(std::move(s));
    }
    const double maxLength = MaxLength(d);
    // Cutting after ordering keeps the pieces of one line next to each other, in drawing
    // direction.
    for (const Stroke& s : ordered)
        for (Stroke& piece : SplitLong(s, maxLength, kPieceLength)) left.push_back(std::move(piece));

    for (const Stroke& s : left) {
        PicSegment seg;
        for (Pt p : ControlPoints(s.pts, s.closed)) seg.points.push_back(V2(p));
        // Simplifying may leave a closed line with only two points, which is then stored as open.
        seg.closed = s.closed && seg.points.size() > 2;
        seg.width = static_cast<float>(Round4(s.width));
        seg.orthographicSize = seg.preOrthographicSize = d.pic.character.comOrtho;
        // Skipped before it is named, so the segment numbers have no gaps and match the indices in
        // d.pic.segments.
        if (seg.points.size() < 2) continue;
        seg.name = "Segment " + std::to_string(d.pic.segments.size());
        d.pic.segments.push_back(std::move(seg));
    }

    // Line scenery shows with the segment nearest to it; without tracing, from the start.
    for (PicScenery& sc : d.lineScenery) {
        sc.name = "Scenery " + std::to_string(d.sceneryCount++);
        if (Traced(d) && !d.pic.segments.empty()) {
            // The mesh's centroid stands for the whole shape when distances are compared. On a tie
            // the earlier segment wins.
            Pt c = MeshCentroid(sc.mesh);
            size_t best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (size_t i = 0; i < d.pic.segments.size(); ++i) {
                double dist = PolyDistance(c, d.pic.segments[i].points, d.pic.segments[i].closed);
                if (dist < bestD) {
                    bestD = dist;
                    best = i;
                }
            }
            sc.revealKind = PicRevealKind::Segment;
            // An index into d.pic.segments, so the segments must not be reordered or removed
            // afterwards.
            sc.revealIndex = static_cast<int>(best);
        } else {
            sc.revealKind = PicRevealKind::Start;
        }
        d.pic.scenery.push_back(std::move(sc));
    }
    d.lineScenery.clear();
}

// Works on the finished segments, so it has to run after TracingOrder. Without segments the eraser
// is still set up, but no stray is made.
void StrayLines(PictureDraft& d) {
    PictureTemplate& pic = d.pic;
    if (!pic.character.isEreaserWork) return;
    pic.ereaser.present = true;
    pic.ereaser.sprite = "Sprites/Eraser";
    pic.ereaser.position = {3.4f, -4.3f, -2.0f};
    pic.ereaser.size = 0.9f;
    size_t n = pic.segments.size();
    std::vector<size_t> chosen;
    // Picks lines early, midway and late in the tracing. Ten segments give 2, 5 and 8; two give 0,
    // 1 and 1, where the repeat is dropped. The values never decrease, so comparing with the last
    // one chosen finds every repeat.
    for (size_t k : {n / 5, n / 2, (4 * n) / 5})
        if (k < n && (chosen.empty() || chosen.back() != k)) chosen.push_back(k);
    for (size_t k : chosen) {
        PicSegment& seg = pic.segments[k];
        // The stray leaves the segment's end outwards, bending a little along the line.
        Pt end = seg.closed ? P(seg.points[0]) : P(seg.points.back());
        // The point drawn just before the end, which for a closed line is its last stored point.
        // This relies on segments having at least two points, as TracingOrder ensures.
        Pt prev = seg.closed ? P(seg.points.back()) : P(seg.points[seg.points.size() - 2]);
        Pt tangent = end - prev;
        // Outwards means away from the world origin. An end lying on the origin has no such
        // direction and takes the positive x axis.
        Pt outward = Len(end) > 1e-6 ? end * (1 / Len(end)) : Pt{1, 0};
        if (Len(tangent) > 1e-6) tangent = tangent * (1 / Len(tangent));
        Pt dir = outward * 0.7 + tangent * 0.3;
        dir = dir * (1 / std::max(1e-6, Len(dir)));
        Pt nrm{-dir.y, dir.x};
        seg.hasStray = true;
        seg.stray.width = seg.width;
        seg.stray.points.clear();
        // Eleven points along 0.7 units, swaying by up to 0.09 through one full sine wave. The
        // sway is zero at t = 0, so the stray starts on the line's end.
        for (int i = 0; i <= 10; ++i) {
            double t = i / 10.0;
            seg.stray.points.push_back(V2(end + dir * (0.7 * t) + nrm * (0.09 * std::sin(t * kPi * 2))));
        }
        // Index 5 is the middle of the eleven points, so it depends on the loop above.
        PicVec2 mid = seg.stray.points[5], last = seg.stray.points.back();
        seg.stray.target = {mid.x, mid.y, 0};
        seg.stray.penEnd = {last.x, last.y, 0};
    }
}

// Needs pic.areas filled in beforehand, because the object count is derived from their total area.
void RealisticObjects(const SvgArt& art, PictureDraft& d) {
    if (d.opt.kind != PictureKind::Special) return;
    PictureTemplate& pic = d.pic;
    pic.ereaser.present = true;
    pic.ereaser.sprite = "";
    pic.ereaser.position = {0, 0, 0};
    PicRealistic& r = pic.realistic;
    r.present = true;
    r.coloredSprite = "Realistic/" + std::to_string(d.opt.specialNumber);
    // The coloured sprite is the whole art: it covers the art's view box.
    Pt c0 = d.map({art.viewX, art.viewY}), c1 = d.map({art.viewX + art.viewW, art.viewY + art.viewH});
    // The mapping may swap which corner is lower, so the centre is an average and the size uses
    // absolute differences.
    r.coloredCenter = V2((c0 + c1) * 0.5);
    r.coloredSize = V2({std::fabs(c1.x - c0.x), std::fabs(c1.y - c0.y)});
    r.dotSprite = "Sprites/Dot";
    r.toolSprite = "Sprites/Brush";
    r.toolSize = 1.6f;
    r.toolStart = {6.0f, -1.16f, -1.0f};
    r.toolPos = {1.2f, -1.16f, -1.0f};
    r.nibOffset = {-0.72f, -0.72f, 0};
    double total = 0;
    for (const PicArea& a : pic.areas) total += a.refArea;
    // One object per 0.3 square units, held between 30 and 80: a total of 12 gives 40, 6 would
    // give 20 and is raised to 30, and 30 would give 100 and is cut to 80.
    r.count = std::clamp(static_cast<int>(std::lround(total / 0.3)), 30, 80);
    r.particle = "Particles/CompletionParticle";
    r.sprayParticle = "Particles/Spray";
}

}  // namespace cb::conv
