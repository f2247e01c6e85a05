// The colour layer's stages: fit, clip, group by colour, area shapes, candidate colours, spots.
#include "content/converter/PictureDraft.h"

#include "content/check/Reach.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace cb::conv {

namespace {

// The picture is 5 units on its longer side. FrameArea treats a camera size as half the view
// height in a 9:16 view, so size 5 shows 10 units in height and 5.625 in width, and a 5-unit-wide
// picture keeps about 0.31 of margin on either side.
constexpr double kPictureSize = 5.0;  // world units on the art's longer side
constexpr double kOrtho = 5.0;        // camera size that frames the whole picture
// What a brush (0.04 to 0.085 world units across its radius) can rub, in world units: smaller
// or thinner parts become colour spots.
constexpr double kMinWorldArea = 0.05, kMinWorldThickness = 0.04, kThinWorldArea = 0.3;

// Mixes bits with no state, so one seed gives the same picture on every run. Each step is
// reversible (xor-shifts and odd multipliers), so different inputs never collide; the sort in
// CandidateColours relies on that to have no ties. An input of 0 gives 0.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Starts inside out, so the first point added sets all four sides and Valid() stays false until
// then.
struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(Pt p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool Valid() const { return x1 >= x0; }
};

// Maps the shape's points through the given mapping, one ring per subpath, without repeating the
// first point at the end. Code that walks a ring must wrap from the last point to the first
// itself.
Region ToRegion(const SvgShape& shape, const Mapping& m) {
    Region r;
    for (const Polyline& p : shape.subpaths) {
        Ring ring;
        for (Pt q : p.pts) ring.push_back(m(q));
        r.push_back(std::move(ring));  // fills close every subpath
    }
    return r;
}

// Unsigned distance to the nearest edge of any ring, holes included: it can't tell inside from
// outside, so callers pass points known to be inside. A region with no edges gives the largest
// double.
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
    // Each sample is measured against the whole boundary, so large meshes are thinned: 1000
    // triangles give step 2 and 500 samples, and the number stays below 800.
    size_t tris = idx.size() / 3, step = std::max<size_t>(1, tris / 400);
    for (size_t t = 0; t < tris; t += step) {
        Pt a = v[idx[3 * t]], b = v[idx[3 * t + 1]], c = v[idx[3 * t + 2]];
        double la = Dist(b, c), lb = Dist(a, c), lc = Dist(a, b), per = la + lb + lc;
        // Both points lie within their own triangle, which is why an unsigned distance is enough
        // to rank them. The incentre weights each corner by the length of the opposite side; a
        // triangle shrunk to one point has no perimeter to divide by and falls back to its corner.
        Pt cands[2] = {(a + b + c) * (1.0 / 3), per > 0 ? (a * la + b * lb + c * lc) * (1.0 / per) : a};
        for (Pt q : cands) {
            double d = BoundaryDistance(q, boundary);
            if (d > bestD) {
                bestD = d;
                best = q;
            }
        }
    }
    return best;
}

// Holes add to the length too, so a ring-shaped region comes out thin in GroupByColour's
// thickness.
double Perimeter(const Region& r) {
    double p = 0;
    for (const Ring& ring : r)
        for (size_t i = 0, n = ring.size(); i < n; ++i) p += Dist(ring[i], ring[(i + 1) % n]);
    return p;
}

PicVec3 V3(Pt p, double z = 0) {
    return {static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y)), static_cast<float>(z)};
}

// Zooms the cameras onto an area that fills less than most of the view, keeping the view on the
// picture: the centre may move only as far as the zoom allows.
void FrameArea(const std::vector<Pt>& v, PicArea& a) {
    Bounds ab;
    for (Pt p : v) ab.Add(p);
    // Half the view height that fits the area, plus 1 unit of margin. Width is converted through
    // the 9:16 view: an area 3 wide and 2 high needs max(1, 1.5 * 16/9) + 1 = 3.67.
    double need = std::max((ab.y1 - ab.y0) / 2, (ab.x1 - ab.x0) / 2 * 16.0 / 9.0) + 1.0;
    a.changeCamera = true;
    a.changeCamPos = true;
    if (need < 0.85 * kOrtho) {
        // Never closer than 3, however small the area. The view may then shift by what the zoom
        // freed: at size 3.67 the room is 1.33, so the centre stays within 1.33 of the middle
        // vertically and 0.75 horizontally.
        double size = std::clamp(need, 3.0, kOrtho);
        double room = kOrtho - size;
        Pt c{std::clamp((ab.x0 + ab.x1) / 2, -room * 9 / 16, room * 9 / 16),
             std::clamp((ab.y0 + ab.y1) / 2, -room, room)};
        a.orthographicSize = static_cast<float>(Round4(size));
        a.camPos = V3(c, -1);
    } else {
        a.orthographicSize = static_cast<float>(kOrtho);
        a.camPos = {0, 0, -1};
    }
}

// The share of an area to rub before DONE shows: less for a thin strip, whose edges a brush
// keeps missing, for a big area (the last white specks take longest, and rubbing time grows with
// the area) and for a small one a few dabs across, whose corners a brush only grazes. The largest
// areas, half the picture's box and more, get less again.
float Threshold(const ColourGroup& g, double scale) {
    constexpr double kSmallWorldArea = 0.2;
    constexpr double kBigWorldArea = 0.8;
    constexpr double kLargestWorldArea = 4.5;
    const double world = g.area * scale * scale;
    // The lowest share is tested first, so an area that is both thin and small gets 0.5, not 0.6.
    // By size alone, a world area of 5 gives 0.5, 1 gives 0.6, 0.5 gives 0.7 and 0.1 gives 0.6.
    if (g.thickness < 0.12 || world > kLargestWorldArea) return 0.5f;
    if (world > kBigWorldArea || world < kSmallWorldArea) return 0.6f;
    return 0.7f;
}

// Lowers the threshold to what a pen can really reach, less the margin, in steps of 0.05. A share
// of 0.62 leaves 0.52 and becomes 0.5; a share of 0.38 leaves 0.28, becomes 0.25 and frees the pen
// instead.
void ReachThreshold(PicArea& a) {
    double share = MeasureReach(a).Share();
    // The small addend keeps a value that should land exactly on a step, such as 0.7 * 20, from
    // being floored one step lower by rounding error.
    double most = std::floor((share - kReachMargin) * 20 + 1e-9) / 20;
    // Also taken when no texel was counted or the middle point has none near it, as the share is
    // then 0. The threshold stays as it was, because with a free pen all counted texels are within
    // reach.
    if (most < 0.3) {
        a.makeFreeSquare = true;
        return;
    }
    a.maxRatio = static_cast<float>(std::min<double>(a.maxRatio, most));
}

}  // namespace

// The one rounding grid for output coordinates. Islands and MeshFrom both use it, so they agree on
// which points coincide and which triangles collapse.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Snaps each channel to one of 256 levels, so colours that look equal compare equal as floats.
// 0.999 becomes 255/255, which is exactly 1.0f.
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
    // The exact comparison with 1.0f works because ToPic has already snapped the channels. Only
    // full white is replaced; a channel at 254 leaves the colour alone.
    PicColor p = ToPic(c);
    if (p.r == 1.0f && p.g == 1.0f && p.b == 1.0f) p = {250 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1};
    return p;
}

// Packs red, green and blue into 24 bits: (1, 0.5, 0) gives 0xFF8000. Alpha is left out, so fills
// that differ only in opacity share a key and end up in one group.
uint32_t ColorKey(const Rgba& c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

// A perceptual-enough colour distance (the "redmean" weighting), 0..~765.
double ColorDistance(const PicColor& a, const PicColor& b) {
    // The mean red level shifts weight between the red and blue terms, while green keeps the fixed
    // weight 4. Pure green against black gives 510, pure red about 403. Alpha plays no part.
    double rm = (a.r + b.r) * 0.5 * 255, dr = (a.r - b.r) * 255, dg = (a.g - b.g) * 255, db = (a.b - b.b) * 255;
    return std::sqrt((2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db);
}

void MeshFrom(const std::vector<Pt>& v, const std::vector<uint32_t>& idx, PicMesh& mesh) {
    // Round for a compact file, then drop triangles the rounding made degenerate.
    std::vector<PicVec2> verts;
    verts.reserve(v.size());
    for (Pt p : v) verts.push_back({static_cast<float>(Round4(p.x)), static_cast<float>(Round4(p.y))});
    mesh.vertices = std::move(verts);
    // All vertices stay, even those whose triangles are dropped below, so the indices need no
    // renumbering.
    mesh.indices.clear();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const PicVec2 &a = mesh.vertices[idx[i]], &b = mesh.vertices[idx[i + 1]], &c = mesh.vertices[idx[i + 2]];
        double ar = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
        // The area is signed, so this drops clockwise triangles as well as flat ones. What remains
        // is counter-clockwise, and MeshArea can add signed areas without them cancelling.
        if (ar <= 1e-7) continue;
        mesh.indices.insert(mesh.indices.end(), {idx[i], idx[i + 1], idx[i + 2]});
    }
}

double MeshArea(const PicMesh& m) {
    double a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const PicVec2 &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]],
                      &r = m.vertices[m.indices[i + 2]];
        a += 0.5 * ((double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x));
    }
    return a;
}

// Averages the triangle centroids weighted by area, so a cluster of tiny triangles doesn't pull
// the result. With no area at all it falls back to the first vertex, or to the origin for an empty
// mesh.
Pt MeshCentroid(const PicMesh& m) {
    Pt c;
    double w = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const PicVec2 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                      &d = m.vertices[m.indices[i + 2]];
        double ar = std::fabs(TriangleArea({a.x, a.y}, {b.x, b.y}, {d.x, d.y}));
        c = c + Pt{(a.x + b.x + d.x) / 3.0, (a.y + b.y + d.y) / 3.0} * ar;
        w += ar;
    }
    return w > 0 ? c * (1 / w) : (m.vertices.empty() ? Pt{} : Pt{m.vertices[0].x, m.vertices[0].y});
}

bool Fit(const SvgArt& art, PictureDraft& d, std::string& error) {
    // Colour and line layers are measured together, so both share one mapping and stay aligned.
    Bounds bb;
    for (const auto* layer : {&art.color, &art.line})
        for (const SvgShape& s : *layer)
            for (const Polyline& p : s.subpaths)
                for (Pt q : p.pts) bb.Add(q);
    if (!bb.Valid()) {
        error = "the art has no shapes";
        return false;
    }
    d.map.cx = (bb.x0 + bb.x1) / 2;
    d.map.cy = (bb.y0 + bb.y1) / 2;
    // One scale for both axes keeps the proportions: art 200 by 100 gets 0.025 and becomes 5 by
    // 2.5. Clip maps its shapes through d.map, so this stage has to come first.
    d.map.s = kPictureSize / std::max(bb.x1 - bb.x0, bb.y1 - bb.y0);

    const bool main = d.opt.kind == PictureKind::Main;
    PicCharacter& ch = d.pic.character;
    ch.GalleryCharacter = !main;
    ch.canScaleInGallery = d.opt.kind == PictureKind::Gallery;
    ch.hasOutlineDrawer = main;
    ch.isEreaserWork = main && d.opt.eraser;
    ch.changeCamera = true;
    ch.comOrtho = static_cast<float>(kOrtho);
    ch.visibilityMarker = {0, static_cast<float>(kOrtho + 0.1), 0};
    return true;
}

bool Clip(const SvgArt& art, PictureDraft& d, std::string& error) {
    std::vector<const SvgShape*> shapes;
    for (const SvgShape& s : art.color)
        if (s.filled && s.fill.a > 0.01) shapes.push_back(&s);
    // Each shape is resolved under its own fill rule first, so that the set operations below work
    // on plain regions whichever rule the art used.
    std::vector<Region> clean(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string e;
        if (!Boundary(ToRegion(*shapes[i], d.map), shapes[i]->evenOdd ? Winding::EvenOdd : Winding::NonZero, clean[i],
                      e)) {
            error = "color layer " + shapes[i]->element + ": " + e;
            return false;
        }
    }
    d.fills.assign(shapes.size(), {});
    Region above;  // union of every shape drawn after the current one
    // Walks from the topmost shape down. With A, B, C drawn in that order, C stays whole, B loses
    // C, and A loses B and C together. A translucent shape cuts away what is under it just like an
    // opaque one.
    for (size_t k = shapes.size(); k-- > 0;) {
        std::string e;
        d.fills[k].color = shapes[k]->fill;
        d.fills[k].element = shapes[k]->element;
        // The difference must come before the union: once a shape is part of `above`, subtracting
        // that would leave nothing of it. `above` is both input and output of Union, as is the
        // group's region in GroupByColour.
        if (!Difference(clean[k], above, d.fills[k].visible, e) || !Union(above, clean[k], above, e)) {
            error = "color layer " + shapes[k]->element + ": " + e;
            return false;
        }
    }
    return true;
}

bool GroupByColour(PictureDraft& d, std::string& error) {
    std::map<uint32_t, size_t> groupOf;
    d.groups.clear();
    for (const ClippedFill& f : d.fills) {
        // A fill hidden completely by later shapes would otherwise open a group with nothing to
        // paint.
        if (f.visible.empty()) continue;
        // The map holds an index, not a pointer, because d.groups may move its elements as it
        // grows. Groups keep the order in which their colours first appear.
        auto [it, fresh] = groupOf.try_emplace(ColorKey(f.color), d.groups.size());
        if (fresh) d.groups.push_back({f.color, {}, 0, 0, {}, {}, false});
        ColourGroup& g = d.groups[it->second];
        std::string e;
        if (!Union(g.region, f.visible, g.region, e)) {
            error = "color layer " + f.element + ": " + e;
            return false;
        }
    }
    for (ColourGroup& g : d.groups) {
        g.area = RegionArea(g.region);
        std::string e;
        if (!Triangulate(g.region, Winding::Positive, g.v, g.idx, e)) {
            error = "color layer, fill #" + std::to_string(ColorKey(g.color)) + ": cannot triangulate: " + e;
            return false;
        }
        // A speck of up to 1e-4 may come out without triangles; it is far too small to be an area,
        // and MergeSpots skips it. Anything larger would leave a hole in the picture, so it fails
        // here.
        if (g.idx.empty() && g.area > 1e-4) {
            error = "color layer: a shape of fill " + std::to_string(ColorKey(g.color)) + " gives no triangles";
            return false;
        }
        double per = Perimeter(g.region);
        // Twice the area over the perimeter is close to the width of a long strip: 4 by 0.1 gives
        // 0.8 / 8.2, about 0.098. A disc gives its radius, a unit square 0.5.
        g.thickness = per > 0 ? 2 * g.area / per : 0;
    }
    return true;
}

// Joins triangles that share a whole edge, by union-find; touching at a single corner doesn't
// connect them. Each part returned lists triangle numbers, so triangle t has its corners at idx[3
// * t] onwards.
std::vector<std::vector<size_t>> Islands(const std::vector<Pt>& v, const std::vector<uint32_t>& idx) {
    // The tessellator may give one point several indices: vertices are the same by position, as
    // the template rounds it. A triangle the rounding flattens joins nothing (the template drops it).
    std::map<std::pair<double, double>, uint32_t> at;
    std::vector<uint32_t> same(v.size());
    std::vector<Pt> rounded(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        rounded[i] = {Round4(v[i].x), Round4(v[i].y)};
        // The map's size before the insertion becomes the new id, so ids run from 0 without gaps
        // and a repeated position gets the id of its first vertex.
        same[i] = at.try_emplace({rounded[i].x, rounded[i].y}, uint32_t(at.size())).first->second;
    }
    const size_t tris = idx.size() / 3;
    std::vector<size_t> parent(tris);
    std::vector<bool> flat(tris);
    for (size_t t = 0; t < tris; ++t) {
        parent[t] = t;
        // The same limit as in MeshFrom. If the two differed, a triangle absent from the final
        // mesh could still bridge two islands, and the pen would have no way across.
        flat[t] = TriangleArea(rounded[idx[3 * t]], rounded[idx[3 * t + 1]], rounded[idx[3 * t + 2]]) <= 1e-7;
    }
    // Finds the root of a triangle's set and shortens the path on the way by pointing nodes at
    // their grandparents, which keeps later lookups quick.
    auto root = [&](size_t t) {
        while (parent[t] != t) t = parent[t] = parent[parent[t]];
        return t;
    };
    std::map<std::pair<uint32_t, uint32_t>, size_t> edgeOwner;
    for (size_t t = 0; t < tris; ++t)
        for (int k = 0; k < 3 && !flat[t]; ++k) {
            uint32_t a = same[idx[3 * t + k]], b = same[idx[3 * t + (k + 1) % 3]];
            // The smaller id goes first because neighbours run along their shared edge in opposite
            // directions. The first triangle owns the edge, and every later one on it is joined to
            // that owner's set.
            auto [it, fresh] = edgeOwner.try_emplace({std::min(a, b), std::max(a, b)}, t);
            if (!fresh) parent[root(t)] = root(it->second);
        }
    std::map<size_t, size_t> partOf;
    std::vector<std::vector<size_t>> parts;
    for (size_t t = 0; t < tris; ++t) {
        if (flat[t]) continue;
        auto [it, fresh] = partOf.try_emplace(root(t), parts.size());
        if (fresh) parts.emplace_back();
        parts[it->second].push_back(t);
    }
    return parts;
}

namespace {

// Big and thick enough to rub; anything less is a colour spot.
bool Paintable(double area, double thickness, double scale) {
    // Area grows with the square of the scale, thickness linearly. At scale 1, an area of 0.2 with
    // thickness 0.03 is refused, but 0.5 with the same thickness passes: from 0.3 upwards thinness
    // no longer matters.
    double a = area * scale * scale, t = thickness * scale;
    return a >= kMinWorldArea && !(t < kMinWorldThickness && a < kThinWorldArea);
}

// One island of a group: its own triangles and vertices, the group's boundary (the island's own
// boundary is the nearest part of it from anywhere inside the island).
ColourGroup IslandOf(const ColourGroup& g, const std::vector<size_t>& tris) {
    // Area and thickness start at 0 and are worked out below from the island's triangles, since
    // the group's own figures cover all its islands.
    ColourGroup out{g.color, g.region, 0, 0, {}, {}, false};
    std::map<uint32_t, uint32_t> renumber;
    for (size_t t : tris) {
        for (int k = 0; k < 3; ++k) {
            uint32_t from = g.idx[3 * t + k];
            // Renumbers vertices in order of first use, so the island carries only the points it
            // needs and its indices start from 0.
            auto [it, fresh] = renumber.try_emplace(from, uint32_t(out.v.size()));
            if (fresh) out.v.push_back(g.v[from]);
            out.idx.push_back(it->second);
        }
        out.area += std::fabs(TriangleArea(g.v[g.idx[3 * t]], g.v[g.idx[3 * t + 1]], g.v[g.idx[3 * t + 2]]));
    }
    // The island's perimeter: edges only one of its triangles has.
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> count;
    for (size_t k = 0; k < out.idx.size(); k += 3)
        for (int e = 0; e < 3; ++e) {
            Pt a = out.v[out.idx[k + e]], b = out.v[out.idx[k + (e + 1) % 3]];
            std::pair<double, double> pa{a.x, a.y}, pb{b.x, b.y};
            // Keyed by position in sorted order, so an edge counts as shared even if its two
            // triangles use different indices or directions. Inner edges reach 2; those left at 1
            // form the outline.
            ++count[{std::min(pa, pb), std::max(pa, pb)}];
        }
    double per = 0;
    for (auto& [e, n] : count)
        if (n == 1) per += Dist({e.first.first, e.first.second}, {e.second.first, e.second.second});
    out.thickness = per > 0 ? 2 * out.area / per : 0;
    return out;
}

// What a colour group becomes: its areas (one per paintable island, or the whole group) and spots.
struct GroupPlan {
    std::vector<ColourGroup> islands, slivers;
};

// Every island goes to exactly one list. A paintable group can still end up with no islands, when
// its area is spread over many small pieces.
GroupPlan PlanGroup(const ColourGroup& g, double scale) {
    GroupPlan plan;
    for (const std::vector<size_t>& part : Islands(g.v, g.idx)) {
        ColourGroup island = IslandOf(g, part);
        (Paintable(island.area, island.thickness, scale) ? plan.islands : plan.slivers).push_back(std::move(island));
    }
    return plan;
}

}  // namespace

bool SplitIslands(PictureDraft& d, std::string& error) {
    d.areas.clear();
    d.spots.clear();
    std::vector<GroupPlan> plans(d.groups.size());
    std::vector<size_t> paintable;
    size_t areas = 0;
    for (size_t i = 0; i < d.groups.size(); ++i) {
        const ColourGroup& g = d.groups[i];
        if (!Paintable(g.area, g.thickness, d.opt.worldScale)) continue;
        plans[i] = PlanGroup(g, d.opt.worldScale);
        paintable.push_back(i);
        // A group without a paintable island still counts as one area, because it is kept whole
        // below.
        areas += std::max<size_t>(1, plans[i].islands.size());
    }
    // Over budget: the colours in most islands stay whole first.
    std::vector<size_t> byIslands = paintable;
    std::stable_sort(byIslands.begin(), byIslands.end(),
                     [&](size_t a, size_t b) { return plans[a].islands.size() > plans[b].islands.size(); });
    std::vector<bool> whole(d.groups.size(), false);
    // Keeping a colour whole saves all its islands but one. With a limit of 10 and groups of 6, 4
    // and 3 islands, the total is 13; merging the first brings it to 8 and the loop stops. Groups
    // of one island save nothing, and the sort puts them last.
    for (size_t i : byIslands) {
        if (areas <= size_t(d.opt.maxAreas) || plans[i].islands.size() < 2) break;
        whole[i] = true;
        areas -= plans[i].islands.size() - 1;
    }
    for (size_t i = 0; i < d.groups.size(); ++i) {
        ColourGroup& g = d.groups[i];
        GroupPlan& plan = plans[i];
        // Tested before the plan is read: groups that fail were never planned, and their empty
        // plan would otherwise look like a group to keep whole.
        if (!Paintable(g.area, g.thickness, d.opt.worldScale)) {
            d.spots.push_back(g);
        } else if (plan.islands.size() == 1 && plan.slivers.empty()) {
            d.areas.push_back(g);  // one piece: keeps the group's own outline and measures
        } else if (whole[i] || plan.islands.empty()) {
            // The slivers stay part of the area here instead of becoming spots. The pieces lie
            // apart, so the pen gets the whole bounding rectangle to move between them.
            d.areas.push_back(g);
            d.areas.back().freeSquare = true;
        } else {
            for (ColourGroup& island : plan.islands) d.areas.push_back(std::move(island));
            for (ColourGroup& sliver : plan.slivers) d.spots.push_back(std::move(sliver));
        }
    }
    std::stable_sort(d.areas.begin(), d.areas.end(),
                     [](const ColourGroup& a, const ColourGroup& b) { return a.area > b.area; });
    // Needed when there are more colours than the limit even with every group whole. The sort
    // above puts the smallest areas at the back, so those become spots first.
    while (static_cast<int>(d.areas.size()) > d.opt.maxAreas) {
        d.spots.push_back(std::move(d.areas.back()));
        d.areas.pop_back();
    }
    if (d.areas.empty()) {
        error = "the color layer has no area large enough to paint";
        return false;
    }
    return true;
}

// Builds the output areas in the order of d.areas, largest first. MergeSpots stores positions in
// this list, so it must not be reordered afterwards.
void ShapeAreas(PictureDraft& d) {
    d.pic.areas.clear();
    for (size_t i = 0; i < d.areas.size(); ++i) {
        const ColourGroup& g = d.areas[i];
        PicArea a;
        a.name = "Area " + std::to_string(i);
        a.correct = Target(g.color);
        MeshFrom(g.v, g.idx, a.mesh);
        a.refArea = static_cast<float>(g.area);
        // MeasureReach starts its pen from this point, so it should lie well within the shape and
        // not on an edge that rounding could push outside.
        Pt mid = DeepestPoint(g.v, g.idx, g.region);
        a.MidPoint = {static_cast<float>(Round4(mid.x)), static_cast<float>(Round4(mid.y))};
        a.maxRatio = Threshold(g, d.opt.worldScale);
        a.makeFreeSquare = g.freeSquare;
        FrameArea(g.v, a);
        d.pic.areas.push_back(std::move(a));
    }
}

bool CandidateColours(PictureDraft& d, std::string& error) {
    // The pool: the art's own colours first, then the house palette.
    std::vector<PicColor> pool;
    for (const ColourGroup& g : d.areas) pool.push_back(Target(g.color));
    for (const Rgba& c : d.opt.palette) pool.push_back(Target(c));
    // Pool entries below this index are the art's own colours. Islands of one colour put it in the
    // pool several times, which is harmless: a copy has distance 0 to the colour already picked or
    // to the correct one.
    const size_t ownColours = d.areas.size();
    const uint32_t seed = static_cast<uint32_t>(d.opt.seed);
    for (size_t i = 0; i < d.pic.areas.size(); ++i) {
        PicArea& a = d.pic.areas[i];
        std::vector<PicColor> picks;
        // Two picks clearly different from the correct colour and from each other, settling for
        // less different ones when the pool has none.
        for (int pass = 0; pass < 3 && picks.size() < 2; ++pass) {
            // Picks from a stricter pass are kept, and a later pass only fills the free place. If
            // one colour passes at 180 and none beside it, the second may come in at 120 or at
            // last 60.
            double minDist = pass == 0 ? 180 : (pass == 1 ? 120 : 60);
            std::vector<size_t> order(pool.size());
            for (size_t k = 0; k < pool.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
                bool ox = x < ownColours, oy = y < ownColours;
                if (ox != oy) return ox;
                // Own colours come before the palette, and within each part the hash shuffles.
                // Mixing in the area's number gives each area its own order, and the seed makes it
                // repeatable.
                return Hash(static_cast<uint32_t>(seed * 7919 + i * 104729 + x)) <
                       Hash(static_cast<uint32_t>(seed * 7919 + i * 104729 + y));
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
            error = "no clearly different candidate colours for " + a.name + " (" + std::to_string(pool.size()) +
                    " in the pool)";
            return false;
        }
        // Places the correct colour first, second or last among the three, so its position doesn't
        // give it away. The two picks are already in the list, which makes slot 2 a valid
        // insertion at the end.
        size_t slot = Hash(static_cast<uint32_t>(seed * 31 + i)) % 3;
        a.colors = picks;
        a.colors.insert(a.colors.begin() + static_cast<long>(slot), a.correct);
    }
    return true;
}

// Turns each spot into scenery tied to the area with the vertex nearest its centroid. The areas'
// meshes must exist by now, so ShapeAreas has to run before it.
void MergeSpots(PictureDraft& d) {
    for (const ColourGroup& g : d.spots) {
        if (g.idx.empty()) continue;
        PicScenery s;
        // Uses the plain colour rather than Target: a spot isn't rubbed, so pure white can stay
        // white.
        s.color = ToPic(g.color);
        MeshFrom(g.v, g.idx, s.mesh);
        // Rounding may flatten every triangle of a tiny spot. Skipping it before the counter
        // advances keeps the scenery numbers free of gaps.
        if (s.mesh.indices.empty()) continue;
        s.name = "Scenery " + std::to_string(d.sceneryCount++);
        Pt c = MeshCentroid(s.mesh);
        size_t best = 0;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < d.pic.areas.size(); ++i)
            for (const PicVec2& v : d.pic.areas[i].mesh.vertices) {
                double dist = Dist(c, {v.x, v.y});
                // The strict comparison leaves a tie with the earlier area, which is the larger or
                // equal one.
                if (dist < bestD) {
                    bestD = dist;
                    best = i;
                }
            }
        s.revealKind = PicRevealKind::Area;
        s.revealIndex = static_cast<int>(best);
        d.pic.scenery.push_back(std::move(s));
    }
}

// Needs the mesh, middle point, threshold and free flag that ShapeAreas sets. Running it again
// changes nothing, as a freed area then measures as fully reachable.
void ReachThresholds(PictureDraft& d) {
    for (PicArea& a : d.pic.areas) ReachThreshold(a);
}

bool CheckAreaCover(const PictureDraft& d, std::string& error) {
    for (const PicArea& a : d.pic.areas) {
        double tri = MeshArea(a.mesh);
        // Compares the rounded mesh with the area measured before rounding and allows 2% either
        // way: for 1.5 units², up to 0.03. More than that means triangles were lost or overlap.
        if (a.refArea > 0 && std::fabs(tri - a.refArea) > 0.02 * a.refArea) {
            error = a.name + ": triangles cover " + std::to_string(tri) + " units² of " + std::to_string(a.refArea);
            return false;
        }
    }
    return true;
}

}  // namespace cb::conv
