#include "content/converter/PictureBuilder.h"

#include "content/converter/Strokes.h"
#include "content/converter/Tessellate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace cb::conv {

namespace {

constexpr double kPictureSize = 5.0;      // world units on the art's longer side
constexpr double kOrtho = 5.0;            // camera size that frames the whole picture
constexpr double kMinArea = 0.05;         // smaller colour groups become scenery
// Tracing follows the pen at about 2 units a second: a segment should take one to six seconds.
constexpr double kMinSegmentLength = 1.0;   // shorter lines show up as scenery instead
constexpr double kMaxSegmentLength = 12.0;
constexpr double kPieceLength = 10.0;     // an overlong line is cut into pieces about this long
constexpr double kJoinDistance = 0.12;
constexpr double kMaxPointSpacing = 0.25;

double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

PicColor ToPic(const Rgba& c) {
    auto q = [](double v) {
        long b = std::lround(std::clamp(v, 0.0, 1.0) * 255.0);
        return static_cast<float>(b) / 255.0f;
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// An unpainted texture is white: a pure white target would count as covered at once, so white
// art is painted in a white just off pure white.
PicColor Target(const Rgba& c) {
    PicColor p = ToPic(c);
    if (p.r == 1.0f && p.g == 1.0f && p.b == 1.0f) p = {250 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1};
    return p;
}

uint32_t ColorKey(const Rgba& c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

// A perceptual-enough colour distance (the "redmean" weighting), 0..~765.
double ColorDistance(const PicColor& a, const PicColor& b) {
    double rm = (a.r + b.r) * 0.5 * 255, dr = (a.r - b.r) * 255, dg = (a.g - b.g) * 255,
           db = (a.b - b.b) * 255;
    return std::sqrt((2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db);
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
    return x;
}

struct Mapping {
    double s = 1, cx = 0, cy = 0;
    Pt operator()(Pt p) const { return {(p.x - cx) * s, -(p.y - cy) * s}; }
};

Region ToRegion(const SvgShape& shape, const Mapping& m) {
    Region r;
    for (const Polyline& p : shape.subpaths) {
        Ring ring;
        for (Pt q : p.pts) ring.push_back(m(q));
        r.push_back(std::move(ring));  // fills close every subpath
    }
    return r;
}

void MeshFrom(const std::vector<Pt>& v, const std::vector<uint32_t>& idx, PicMesh& mesh) {
    // Round for a compact file, then drop triangles the rounding made degenerate.
    std::vector<PicVec2> verts;
    verts.reserve(v.size());
    for (Pt p : v) verts.push_back({static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y))});
    mesh.vertices = std::move(verts);
    mesh.indices.clear();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const PicVec2 &a = mesh.vertices[idx[i]], &b = mesh.vertices[idx[i + 1]], &c = mesh.vertices[idx[i + 2]];
        double ar = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
        if (ar <= 1e-7) continue;
        mesh.indices.insert(mesh.indices.end(), {idx[i], idx[i + 1], idx[i + 2]});
    }
}

double MeshArea(const PicMesh& m) {
    double a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const PicVec2 &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]], &r = m.vertices[m.indices[i + 2]];
        a += 0.5 * ((double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x));
    }
    return a;
}

double BoundaryDistance(Pt p, const Region& r) {
    double best = std::numeric_limits<double>::max();
    for (const Ring& ring : r)
        for (size_t i = 0, n = ring.size(); i < n; ++i)
            best = std::min(best, DistanceToSegment(p, ring[i], ring[(i + 1) % n]));
    return best;
}

// The sample point deepest inside the area: triangle centroids and incentres.
Pt DeepestPoint(const std::vector<Pt>& v, const std::vector<uint32_t>& idx, const Region& boundary) {
    Pt best = v.empty() ? Pt{} : v[0];
    double bestD = -1;
    size_t tris = idx.size() / 3, step = std::max<size_t>(1, tris / 400);
    for (size_t t = 0; t < tris; t += step) {
        Pt a = v[idx[3 * t]], b = v[idx[3 * t + 1]], c = v[idx[3 * t + 2]];
        double la = Dist(b, c), lb = Dist(a, c), lc = Dist(a, b), per = la + lb + lc;
        Pt cands[2] = {(a + b + c) * (1.0 / 3), per > 0 ? (a * la + b * lb + c * lc) * (1.0 / per) : a};
        for (Pt q : cands) {
            double d = BoundaryDistance(q, boundary);
            if (d > bestD) { bestD = d; best = q; }
        }
    }
    return best;
}

double Perimeter(const Region& r) {
    double p = 0;
    for (const Ring& ring : r)
        for (size_t i = 0, n = ring.size(); i < n; ++i) p += Dist(ring[i], ring[(i + 1) % n]);
    return p;
}

struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(Pt p) { x0 = std::min(x0, p.x); y0 = std::min(y0, p.y); x1 = std::max(x1, p.x); y1 = std::max(y1, p.y); }
    bool Valid() const { return x1 >= x0; }
};

// Control points for a spline through the line: simplified, then no two further apart than
// kMaxPointSpacing.
std::vector<Pt> ControlPoints(const std::vector<Pt>& pts, bool closed) {
    std::vector<Pt> in = pts;
    if (closed && !in.empty()) in.push_back(in.front());
    std::vector<Pt> simple = SimplifyPoints(in, 0.01);
    std::vector<Pt> out;
    for (size_t i = 0; i < simple.size(); ++i) {
        if (i > 0) {
            double d = Dist(simple[i - 1], simple[i]);
            int n = static_cast<int>(std::ceil(d / kMaxPointSpacing));
            for (int k = 1; k < n; ++k) out.push_back(simple[i - 1] + (simple[i] - simple[i - 1]) * (double(k) / n));
        }
        out.push_back(simple[i]);
    }
    if (closed && out.size() > 1) out.pop_back();
    return out;
}

// A stroke as a filled shape: a quad per piece and a disc per joint (round caps and joins).
bool ThickenStroke(const Stroke& s, std::vector<Pt>& v, std::vector<uint32_t>& idx, std::string& error) {
    Region parts;
    double r = s.width / 2;
    auto disc = [&](Pt c) {
        Ring ring;
        for (int i = 0; i < 16; ++i) {
            double t = 2 * 3.14159265358979 * i / 16;
            ring.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
        parts.push_back(std::move(ring));
    };
    std::vector<Pt> pts = s.pts;
    if (s.closed && !pts.empty()) pts.push_back(pts.front());
    for (size_t i = 0; i < pts.size(); ++i) {
        disc(pts[i]);
        if (i == 0) continue;
        Pt d = pts[i] - pts[i - 1];
        double l = Len(d);
        if (l < 1e-9) continue;
        Pt n{-d.y / l * r, d.x / l * r};
        Ring q{pts[i - 1] - n, pts[i] - n, pts[i] + n, pts[i - 1] + n};
        if (SignedArea(q) < 0) std::reverse(q.begin(), q.end());
        parts.push_back(std::move(q));
    }
    return Triangulate(parts, Winding::NonZero, v, idx, error);
}

double PolyDistance(Pt p, const std::vector<PicVec2>& pts, bool closed) {
    double best = std::numeric_limits<double>::max();
    size_t n = pts.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        Pt a{pts[i].x, pts[i].y}, b{pts[(i + 1) % n].x, pts[(i + 1) % n].y};
        best = std::min(best, DistanceToSegment(p, a, b));
    }
    if (n == 1) best = Dist(p, {pts[0].x, pts[0].y});
    return best;
}

Pt MeshCentroid(const PicMesh& m) {
    Pt c;
    double w = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const PicVec2 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
        double ar = std::fabs(TriangleArea({a.x, a.y}, {b.x, b.y}, {d.x, d.y}));
        c = c + Pt{(a.x + b.x + d.x) / 3.0, (a.y + b.y + d.y) / 3.0} * ar;
        w += ar;
    }
    return w > 0 ? c * (1 / w) : (m.vertices.empty() ? Pt{} : Pt{m.vertices[0].x, m.vertices[0].y});
}

PicVec3 V3(Pt p, double z = 0) { return {static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y)), static_cast<float>(z)}; }

}  // namespace

bool BuildPicture(const SvgArt& art, const BuildOptions& opt, PictureTemplate& pic,
                  BuildStats& stats, std::string& error) {
    pic = PictureTemplate{};
    // Fit the art into kPictureSize world units, centred on the origin, y up.
    Bounds bb;
    for (const auto* layer : {&art.color, &art.line})
        for (const SvgShape& s : *layer)
            for (const Polyline& p : s.subpaths)
                for (Pt q : p.pts) bb.Add(q);
    if (!bb.Valid()) {
        error = "the art has no shapes";
        return false;
    }
    Mapping m;
    m.cx = (bb.x0 + bb.x1) / 2;
    m.cy = (bb.y0 + bb.y1) / 2;
    m.s = kPictureSize / std::max(bb.x1 - bb.x0, bb.y1 - bb.y0);
    stats.worldPerSvg = m.s;
    stats.centerX = m.cx;
    stats.centerY = m.cy;

    const bool main = opt.kind == PictureKind::Main;
    PicCharacter& ch = pic.character;
    ch.GalleryCharacter = !main;
    ch.canScaleInGallery = opt.kind == PictureKind::Gallery;
    ch.hasOutlineDrawer = main;
    ch.isEreaserWork = main && opt.eraser;
    ch.changeCamera = true;
    ch.comOrtho = static_cast<float>(kOrtho);
    ch.visibilityMarker = {0, static_cast<float>(kOrtho + 0.1), 0};

    // --- Areas: visible part of each filled shape, grouped by colour.
    std::vector<const SvgShape*> fills;
    for (const SvgShape& s : art.color)
        if (s.filled && s.fill.a > 0.01) fills.push_back(&s);
    std::vector<Region> clean(fills.size());
    for (size_t i = 0; i < fills.size(); ++i) {
        std::string e;
        if (!Boundary(ToRegion(*fills[i], m), fills[i]->evenOdd ? Winding::EvenOdd : Winding::NonZero, clean[i], e)) {
            error = "color layer " + fills[i]->element + ": " + e;
            return false;
        }
    }
    struct Group {
        Rgba color;
        Region region;
        int firstShape = 0;
    };
    std::vector<Group> groups;
    std::map<uint32_t, size_t> groupOf;
    Region above;  // union of every shape drawn after the current one
    std::vector<Region> visible(fills.size());
    for (size_t k = fills.size(); k-- > 0;) {
        std::string e;
        if (!Difference(clean[k], above, visible[k], e) || !Union(above, clean[k], above, e)) {
            error = "color layer " + fills[k]->element + ": " + e;
            return false;
        }
    }
    for (size_t i = 0; i < fills.size(); ++i) {
        if (visible[i].empty()) continue;
        uint32_t key = ColorKey(fills[i]->fill);
        auto [it, fresh] = groupOf.try_emplace(key, groups.size());
        if (fresh) groups.push_back({fills[i]->fill, {}, static_cast<int>(i)});
        Group& g = groups[it->second];
        std::string e;
        if (!Union(g.region, visible[i], g.region, e)) {
            error = "color layer " + fills[i]->element + ": " + e;
            return false;
        }
    }
    struct AreaWork {
        Group* g;
        double area;
        double thickness;
        std::vector<Pt> v;
        std::vector<uint32_t> idx;
    };
    std::vector<AreaWork> work;
    std::vector<AreaWork> tinyColour;
    for (Group& g : groups) {
        AreaWork w{&g, RegionArea(g.region), 0, {}, {}};
        std::string e;
        if (!Triangulate(g.region, Winding::Positive, w.v, w.idx, e)) {
            error = "color layer, fill #" + std::to_string(ColorKey(g.color)) + ": cannot triangulate: " + e;
            return false;
        }
        if (w.idx.empty() && w.area > 1e-4) {
            error = "color layer: a shape of fill " + std::to_string(ColorKey(g.color)) + " gives no triangles";
            return false;
        }
        double per = Perimeter(g.region);
        w.thickness = per > 0 ? 2 * w.area / per : 0;
        if (w.area < kMinArea || (w.thickness < 0.04 && w.area < 0.3)) tinyColour.push_back(std::move(w));
        else work.push_back(std::move(w));
    }
    std::sort(work.begin(), work.end(), [](const AreaWork& a, const AreaWork& b) { return a.area > b.area; });
    while (static_cast<int>(work.size()) > opt.maxAreas) {
        tinyColour.push_back(std::move(work.back()));
        work.pop_back();
    }
    if (work.empty()) {
        error = "the color layer has no area large enough to paint";
        return false;
    }

    // Candidate pool: the art's own colours first, then the house palette.
    std::vector<PicColor> pool;
    for (const AreaWork& w : work) pool.push_back(Target(w.g->color));
    for (const Rgba& c : opt.palette) pool.push_back(Target(c));
    for (size_t i = 0; i < work.size(); ++i) {
        AreaWork& w = work[i];
        PicArea a;
        a.name = "Area " + std::to_string(i);
        a.correct = Target(w.g->color);
        std::vector<PicColor> picks;
        for (int pass = 0; pass < 3 && picks.size() < 2; ++pass) {
            double minDist = pass == 0 ? 180 : (pass == 1 ? 120 : 60);
            size_t ownColours = work.size();
            std::vector<size_t> order(pool.size());
            for (size_t k = 0; k < pool.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
                bool ox = x < ownColours, oy = y < ownColours;
                if (ox != oy) return ox;
                return Hash(static_cast<uint32_t>(opt.seed * 7919 + i * 104729 + x)) <
                       Hash(static_cast<uint32_t>(opt.seed * 7919 + i * 104729 + y));
            });
            for (size_t k : order) {
                if (picks.size() >= 2) break;
                const PicColor& c = pool[k];
                if (ColorDistance(c, a.correct) < minDist) continue;
                bool farFromPicks = true;
                for (const PicColor& p : picks) farFromPicks = farFromPicks && ColorDistance(c, p) >= minDist;
                if (farFromPicks) picks.push_back(c);
            }
        }
        if (picks.size() < 2) {
            error = "no clearly different candidate colours for " + a.name + " (" + std::to_string(pool.size()) + " in the pool)";
            return false;
        }
        size_t slot = Hash(static_cast<uint32_t>(opt.seed * 31 + i)) % 3;
        a.colors = picks;
        a.colors.insert(a.colors.begin() + static_cast<long>(slot), a.correct);
        MeshFrom(w.v, w.idx, a.mesh);
        a.refArea = static_cast<float>(w.area);
        Pt mid = DeepestPoint(w.v, w.idx, w.g->region);
        a.MidPoint = {static_cast<float>(Round4(mid.x)), static_cast<float>(Round4(mid.y))};
        a.maxRatio = w.thickness < 0.12 ? 0.5f : (w.area > 6 ? 0.6f : 0.7f);
        Bounds ab;
        for (Pt p : w.v) ab.Add(p);
        double need = std::max((ab.y1 - ab.y0) / 2, (ab.x1 - ab.x0) / 2 * 16.0 / 9.0) + 1.0;
        a.changeCamera = true;
        a.changeCamPos = true;
        if (need < 0.85 * kOrtho) {
            double size = std::clamp(need, 3.0, kOrtho);
            // Keep the view on the picture: the centre may move only as far as the zoom allows.
            double room = kOrtho - size;
            Pt c{std::clamp((ab.x0 + ab.x1) / 2, -room * 9 / 16, room * 9 / 16), std::clamp((ab.y0 + ab.y1) / 2, -room, room)};
            a.orthographicSize = static_cast<float>(Round4(size));
            a.camPos = V3(c, -1);
        } else {
            a.orthographicSize = static_cast<float>(kOrtho);
            a.camPos = {0, 0, -1};
        }
        pic.areas.push_back(std::move(a));
    }

    // Colour spots too small to rub show up when the area around them is done.
    int sceneryCount = 0;
    for (AreaWork& w : tinyColour) {
        if (w.idx.empty()) continue;
        PicScenery s;
        s.name = "Scenery " + std::to_string(sceneryCount++);
        s.color = ToPic(w.g->color);
        MeshFrom(w.v, w.idx, s.mesh);
        if (s.mesh.indices.empty()) { --sceneryCount; continue; }
        Pt c = MeshCentroid(s.mesh);
        size_t best = 0;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < pic.areas.size(); ++i) {
            const PicMesh& am = pic.areas[i].mesh;
            for (const PicVec2& v : am.vertices) {
                double d = Dist(c, {v.x, v.y});
                if (d < bestD) { bestD = d; best = i; }
            }
        }
        s.revealKind = PicRevealKind::Area;
        s.revealIndex = static_cast<int>(best);
        pic.scenery.push_back(std::move(s));
    }

    // --- Line layer: strokes to trace, filled shapes as scenery.
    std::vector<Stroke> strokes;
    std::vector<PicScenery> lineScenery;
    for (const SvgShape& s : art.line) {
        if (s.stroked && s.stroke.a > 0.01) {
            for (const Polyline& p : s.subpaths) {
                Stroke st;
                for (Pt q : p.pts) {
                    Pt w = m(q);
                    if (st.pts.empty() || Dist(st.pts.back(), w) > 1e-6) st.pts.push_back(w);
                }
                st.closed = p.closed && st.pts.size() > 2;
                st.width = std::max(0.05, s.strokeWidth * m.s);
                if (st.pts.size() >= 2) strokes.push_back(std::move(st));
            }
        }
        if (s.filled && s.fill.a > 0.01) {
            Region clean2;
            std::string e;
            std::vector<Pt> v;
            std::vector<uint32_t> idx;
            if (!Boundary(ToRegion(s, m), s.evenOdd ? Winding::EvenOdd : Winding::NonZero, clean2, e) ||
                !Triangulate(clean2, Winding::Positive, v, idx, e)) {
                error = "line layer " + s.element + ": cannot triangulate: " + e;
                return false;
            }
            PicScenery sc;
            sc.color = ToPic(s.fill);
            MeshFrom(v, idx, sc.mesh);
            if (!sc.mesh.indices.empty()) lineScenery.push_back(std::move(sc));
        }
    }
    DropOverlaps(strokes);
    JoinStrokes(strokes, kJoinDistance);
    std::stable_sort(strokes.begin(), strokes.end(), [](const Stroke& a, const Stroke& b) { return a.Length() > b.Length(); });
    // Only traced pictures need lines cut to a tracing length; elsewhere segments are static art.
    const double maxLength = main ? kMaxSegmentLength : std::numeric_limits<double>::max();
    std::vector<Stroke> traced, small;
    int pieces = 0;
    for (Stroke& s : strokes) {
        int need = PieceCount(s.Length(), maxLength, kPieceLength);
        if (s.Length() >= kMinSegmentLength && pieces + need <= opt.maxSegments) {
            pieces += need;
            traced.push_back(std::move(s));
        } else {
            small.push_back(std::move(s));
        }
    }
    if (main && traced.empty() && !small.empty()) {
        traced.push_back(std::move(small.front()));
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
        sc.color = {0, 0, 0, 1};
        MeshFrom(v, idx, sc.mesh);
        if (!sc.mesh.indices.empty()) lineScenery.push_back(std::move(sc));
    }

    // Tracing order: start with the longest line, then always the nearest loose end.
    std::vector<Stroke> ordered;
    if (!traced.empty()) {
        ordered.push_back(std::move(traced.front()));
        traced.erase(traced.begin());
    }
    while (!traced.empty()) {
        Pt end = ordered.back().closed ? ordered.back().pts.front() : ordered.back().pts.back();
        size_t best = 0, bestAt = 0;
        bool reverse = false;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < traced.size(); ++i) {
            const Stroke& s = traced[i];
            if (s.closed) {
                for (size_t k = 0; k < s.pts.size(); ++k) {
                    double d = Dist(end, s.pts[k]);
                    if (d < bestD) { bestD = d; best = i; bestAt = k; reverse = false; }
                }
            } else {
                double d0 = Dist(end, s.pts.front()), d1 = Dist(end, s.pts.back());
                if (d0 < bestD) { bestD = d0; best = i; bestAt = 0; reverse = false; }
                if (d1 < bestD) { bestD = d1; best = i; bestAt = 0; reverse = true; }
            }
        }
        Stroke s = std::move(traced[best]);
        traced.erase(traced.begin() + static_cast<long>(best));
        if (s.closed) std::rotate(s.pts.begin(), s.pts.begin() + static_cast<long>(bestAt), s.pts.end());
        else if (reverse) std::reverse(s.pts.begin(), s.pts.end());
        ordered.push_back(std::move(s));
    }
    std::vector<Stroke> cut;
    for (const Stroke& s : ordered)
        for (Stroke& piece : SplitLong(s, maxLength, kPieceLength)) cut.push_back(std::move(piece));
    ordered = std::move(cut);
    for (size_t i = 0; i < ordered.size(); ++i) {
        PicSegment seg;
        seg.name = "Segment " + std::to_string(i);
        for (Pt p : ControlPoints(ordered[i].pts, ordered[i].closed))
            seg.points.push_back({static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y))});
        seg.closed = ordered[i].closed && seg.points.size() > 2;
        seg.width = static_cast<float>(Round4(ordered[i].width));
        seg.orthographicSize = seg.preOrthographicSize = static_cast<float>(kOrtho);
        if (seg.points.size() < 2) continue;
        pic.segments.push_back(std::move(seg));
    }
    for (size_t i = 0; i < pic.segments.size(); ++i) pic.segments[i].name = "Segment " + std::to_string(i);

    for (PicScenery& sc : lineScenery) {
        sc.name = "Scenery " + std::to_string(sceneryCount++);
        if (main && !pic.segments.empty()) {
            Pt c = MeshCentroid(sc.mesh);
            size_t best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (size_t i = 0; i < pic.segments.size(); ++i) {
                double d = PolyDistance(c, pic.segments[i].points, pic.segments[i].closed);
                if (d < bestD) { bestD = d; best = i; }
            }
            sc.revealKind = PicRevealKind::Segment;
            sc.revealIndex = static_cast<int>(best);
        } else {
            sc.revealKind = PicRevealKind::Start;
        }
        pic.scenery.push_back(std::move(sc));
    }

    // --- Eraser pictures: a short wavy stray line leaving a few segments' ends outwards.
    if (ch.isEreaserWork) {
        pic.ereaser.present = true;
        pic.ereaser.sprite = "Sprites/Eraser";
        pic.ereaser.position = {3.4f, -4.3f, -2.0f};
        pic.ereaser.size = 0.9f;
        size_t n = pic.segments.size();
        std::vector<size_t> chosen;
        for (size_t k : {n / 5, n / 2, (4 * n) / 5})
            if (k < n && (chosen.empty() || chosen.back() != k)) chosen.push_back(k);
        for (size_t k : chosen) {
            PicSegment& seg = pic.segments[k];
            Pt end = seg.closed ? Pt{seg.points[0].x, seg.points[0].y} : Pt{seg.points.back().x, seg.points.back().y};
            Pt prev = seg.closed ? Pt{seg.points.back().x, seg.points.back().y}
                                 : Pt{seg.points[seg.points.size() - 2].x, seg.points[seg.points.size() - 2].y};
            Pt tangent = end - prev;
            Pt outward = Len(end) > 1e-6 ? end * (1 / Len(end)) : Pt{1, 0};
            if (Len(tangent) > 1e-6) tangent = tangent * (1 / Len(tangent));
            Pt dir = outward * 0.7 + tangent * 0.3;
            dir = dir * (1 / std::max(1e-6, Len(dir)));
            Pt nrm{-dir.y, dir.x};
            seg.hasStray = true;
            seg.stray.width = seg.width;
            seg.stray.points.clear();
            for (int i = 0; i <= 10; ++i) {
                double t = i / 10.0;
                Pt p = end + dir * (0.7 * t) + nrm * (0.09 * std::sin(t * 3.14159265358979 * 2));
                seg.stray.points.push_back({static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y))});
            }
            PicVec2 mid = seg.stray.points[5], last = seg.stray.points.back();
            seg.stray.target = {mid.x, mid.y, 0};
            seg.stray.penEnd = {last.x, last.y, 0};
        }
    }

    // --- Special pictures: the realistic objects under the `Ereaser` parent.
    if (opt.kind == PictureKind::Special) {
        pic.ereaser.present = true;
        pic.ereaser.sprite = "";
        pic.ereaser.position = {0, 0, 0};
        PicRealistic& r = pic.realistic;
        r.present = true;
        r.coloredSprite = "Realistic/" + std::to_string(opt.specialNumber);
        Pt c0 = m({art.viewX, art.viewY}), c1 = m({art.viewX + art.viewW, art.viewY + art.viewH});
        r.coloredCenter = {static_cast<float>(Round4((c0.x + c1.x) / 2)), static_cast<float>(Round4((c0.y + c1.y) / 2))};
        r.coloredSize = {static_cast<float>(Round4(std::fabs(c1.x - c0.x))), static_cast<float>(Round4(std::fabs(c1.y - c0.y)))};
        r.dotSprite = "Sprites/Dot";
        r.toolSprite = "Sprites/Brush";
        r.toolSize = 1.6f;
        r.toolStart = {6.0f, -1.16f, -1.0f};
        r.toolPos = {1.2f, -1.16f, -1.0f};
        r.nibOffset = {-0.72f, -0.72f, 0};
        double total = 0;
        for (const PicArea& a : pic.areas) total += a.refArea;
        r.count = std::clamp(static_cast<int>(std::lround(total / 0.3)), 30, 80);
        r.particle = "Particles/CompletionParticle";
        r.sprayParticle = "Particles/Spray";
    }

    stats.areas = static_cast<int>(pic.areas.size());
    stats.segments = static_cast<int>(pic.segments.size());
    stats.scenery = static_cast<int>(pic.scenery.size());
    for (const PicArea& a : pic.areas) {
        double tri = MeshArea(a.mesh);
        if (a.refArea > 0 && std::fabs(tri - a.refArea) > 0.02 * a.refArea) {
            error = a.name + ": triangles cover " + std::to_string(tri) + " units² of " +
                    std::to_string(a.refArea);
            return false;
        }
    }
    return true;
}

}  // namespace cb::conv
