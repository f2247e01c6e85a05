#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cb {

ScreenBox ScreenBox::Union(const ScreenBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

ScreenBox ScreenBox::Intersect(const ScreenBox& o) const {
    ScreenBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? ScreenBox{} : r;
}

namespace {

// A 64-bit digest of bytes, eight at a time.
struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        uint64_t tail = 0;
        if (n) {
            std::memcpy(&tail, p, n);
            Word(tail ^ (uint64_t(n) << 56));
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

int FloorI(float v) { return int(std::floor(std::clamp(v, -1e7f, 1e7f))); }
int CeilI(float v) { return int(std::ceil(std::clamp(v, -1e7f, 1e7f))); }

}  // namespace

void FrameRecord::Begin(int width, int height) {
    w_ = width;
    h_ = height;
    clip_ = {0, 0, -1, -1};
    list_.Clear();
    calls_.clear();
    covers_.clear();
}

ScreenBox FrameRecord::Clipped(ScreenBox b) const {
    b = b.Intersect({0, 0, w_, h_});
    if (clip_.w >= 0)
        b = b.Intersect({FloorI(clip_.x), FloorI(clip_.y), CeilI(clip_.x + clip_.w), CeilI(clip_.y + clip_.h)});
    return b;
}

RecordedCall& FrameRecord::Add(RecordedCall::Kind kind, const DrawList* list, const DrawCmd* cmd) {
    RecordedCall& c = calls_.emplace_back();
    c.kind = kind;
    c.clip = clip_;
    Digest d;
    d.Value(uint8_t(kind));
    if (!list || !cmd) {
        c.digest = d.h;
        return c;
    }
    DrawCmd k = *cmd;
    const DrawPaint& p = k.paint;
    d.Value(p.texture);
    d.Value(p.color);
    d.Value(uint8_t(p.mask) | (p.mipmapped ? 16 : 0) | (p.bilinear ? 32 : 0) | (k.roundEnds ? 64 : 0));
    d.Value(k.kind);
    d.Value(k.halfWidth);
    d.Value(k.maskCutoff);
    d.Value(k.clip);
    d.Value(c.clip);
    if (k.kind == DrawCmd::Band) {
        const Vec2* pts = list->points.data() + k.first;
        k.first = uint32_t(list_.points.size());
        list_.points.insert(list_.points.end(), pts, pts + k.count);
        d.Bytes(pts, sizeof(Vec2) * k.count);
        float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
        for (uint32_t i = 0; i < k.count; ++i) {
            minx = std::min(minx, pts[i].x), maxx = std::max(maxx, pts[i].x);
            miny = std::min(miny, pts[i].y), maxy = std::max(maxy, pts[i].y);
        }
        float pad = k.halfWidth + 2;
        if (k.count) c.box = Clipped({FloorI(minx - pad), FloorI(miny - pad), CeilI(maxx + pad), CeilI(maxy + pad)});
    } else if (k.kind == DrawCmd::Triangles) {
        const DrawVertex* v = list->vertices.data() + k.first;
        k.first = uint32_t(list_.vertices.size());
        list_.vertices.insert(list_.vertices.end(), v, v + k.count);
        d.Bytes(v, sizeof(DrawVertex) * k.count);
        const int* idx = k.sharedIndices ? k.sharedIndices : list->indices.data() + k.indexFirst;
        d.Bytes(idx, sizeof(int) * k.indexCount);
        if (!k.sharedIndices) {
            k.indexFirst = uint32_t(list_.indices.size());
            list_.indices.insert(list_.indices.end(), idx, idx + k.indexCount);
        }
        float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
        for (uint32_t i = 0; i < k.count; ++i) {
            minx = std::min(minx, v[i].x), maxx = std::max(maxx, v[i].x);
            miny = std::min(miny, v[i].y), maxy = std::max(maxy, v[i].y);
        }
        if (k.count) c.box = Clipped({FloorI(minx) - 1, FloorI(miny) - 1, CeilI(maxx) + 1, CeilI(maxy) + 1});
    }
    c.cmd = k;
    c.textureVersion = p.texture ? p.texture->version() : 0;
    c.digest = d.h;
    return c;
}

void FrameRecord::Clear(uint32_t opaque) {
    RecordedCall& c = Add(RecordedCall::Clear, nullptr, nullptr);
    c.clearColor = opaque;
    Digest d;
    d.Value(c.digest);
    d.Value(opaque);
    c.digest = d.h;
    c.box = {0, 0, w_, h_};  // the whole frame, whatever the clip
    c.cover = c.box;
    covers_.push_back(calls_.size() - 1);
}

void FrameRecord::Mask(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.kind == DrawCmd::Triangles) Add(RecordedCall::Mask, &list, &cmd);
}

void FrameRecord::ClearMask() { Add(RecordedCall::ClearMask, nullptr, nullptr); }

namespace {
// The pixels whose centres lie inside two triangles that make up an axis-aligned rectangle (the
// UI's images), whatever the rasteriser's rule on their shared edge; empty for any other shape.
ScreenBox RectangleInside(const DrawVertex* v, uint32_t count, const int* idx, uint32_t indexCount) {
    if (count != 4 || indexCount != 6) return {};
    float xs[2] = {v[0].x, v[0].x}, ys[2] = {v[0].y, v[0].y};
    for (int i = 1; i < 4; ++i) {
        xs[0] = std::min(xs[0], v[i].x), xs[1] = std::max(xs[1], v[i].x);
        ys[0] = std::min(ys[0], v[i].y), ys[1] = std::max(ys[1], v[i].y);
    }
    // Every vertex a corner and every corner a vertex.
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        bool onX = v[i].x == xs[0] || v[i].x == xs[1], onY = v[i].y == ys[0] || v[i].y == ys[1];
        if (!onX || !onY) return {};
        seen |= 1 << ((v[i].x == xs[1]) + 2 * (v[i].y == ys[1]));
    }
    if (seen != 15) return {};
    // Two triangles of three corners each that share a diagonal.
    int shared = 0, sharedMask = 0;
    for (int i = 0; i < 6; ++i)
        if (idx[i] < 0 || idx[i] > 3) return {};
    for (int t = 0; t < 2; ++t)
        if (idx[3 * t] == idx[3 * t + 1] || idx[3 * t] == idx[3 * t + 2] || idx[3 * t + 1] == idx[3 * t + 2]) return {};
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (idx[i] == idx[j]) ++shared, sharedMask |= 1 << idx[i];
    if (shared != 2) return {};
    int a = __builtin_ctz(unsigned(sharedMask)), b = 31 - __builtin_clz(unsigned(sharedMask));
    if (v[a].x == v[b].x || v[a].y == v[b].y) return {};
    if (!(xs[1] - xs[0] < 1e7f && ys[1] - ys[0] < 1e7f)) return {};
    return {CeilI(xs[0]), CeilI(ys[0]), FloorI(xs[1]), FloorI(ys[1])};
}
}  // namespace

void FrameRecord::Draw(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.kind != DrawCmd::Triangles && cmd.kind != DrawCmd::Band) return;
    RecordedCall& c = Add(RecordedCall::Draw, &list, &cmd);
    const DrawCmd& k = c.cmd;
    if (k.kind != DrawCmd::Triangles || k.paint.texture || k.paint.mask != DrawMask::None) return;
    const int* idx = k.sharedIndices ? k.sharedIndices : list_.indices.data() + k.indexFirst;
    c.fill = Clipped(RectangleInside(list_.vertices.data() + k.first, k.count, idx, k.indexCount));
    if ((k.paint.color >> 24) != 255 || c.fill.empty()) return;
    c.cover = c.fill;
    covers_.push_back(calls_.size() - 1);
}

ScreenBox FrameRecord::Showing(size_t i, const ScreenBox& b) const {
    // A mask changes what the masked calls after it show, covers or not.
    return calls_[i].kind == RecordedCall::Draw ? Uncovered(i, b) : b;
}

ScreenBox FrameRecord::Uncovered(size_t after, ScreenBox b, size_t until) const {
    auto from = std::upper_bound(covers_.begin(), covers_.end(), after);
    for (auto it = from; it != covers_.end() && *it < until && !b.empty(); ++it) {
        const ScreenBox& c = calls_[*it].cover;
        bool acrossX = c.x0 <= b.x0 && c.x1 >= b.x1, acrossY = c.y0 <= b.y0 && c.y1 >= b.y1;
        if (acrossX && c.y0 <= b.y0 && c.y1 > b.y0) b.y0 = c.y1;
        else if (acrossX && c.y1 >= b.y1 && c.y0 < b.y1) b.y1 = c.y0;
        else if (acrossY && c.x0 <= b.x0 && c.x1 > b.x0) b.x0 = c.x1;
        else if (acrossY && c.x1 >= b.x1 && c.x0 < b.x1) b.x1 = c.x0;
    }
    return b.empty() ? ScreenBox{} : b;
}

namespace {
// The halved level a triangle is read from, as the rasteriser picks it (a level for each
// doubling of texels per pixel along the longer screen axis).
int LevelOf(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    float area = x1 * y2 - x2 * y1;
    if (!(std::fabs(area) > 1e-9f)) return 0;
    float u1 = b.u - a.u, u2 = c.u - a.u, w1 = b.v - a.v, w2 = c.v - a.v;
    float dudx = (u1 * y2 - u2 * y1) / area, dudy = (u2 * x1 - u1 * x2) / area;
    float dvdx = (w1 * y2 - w2 * y1) / area, dvdy = (w2 * x1 - w1 * x2) / area;
    float stretch2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
    int k = 0;
    for (float r = stretch2; r >= 4.0f && k < 12; r *= 0.25f) ++k;
    return k;
}

ScreenBox TriangleBox(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    return {FloorI(std::min({a.x, b.x, c.x})) - 1, FloorI(std::min({a.y, b.y, c.y})) - 1,
            CeilI(std::max({a.x, b.x, c.x})) + 1, CeilI(std::max({a.y, b.y, c.y})) + 1};
}

// The screen box of the part of a triangle whose texel coordinates lie in [u0,u1] x [v0,v1].
ScreenBox TexelBoxOnScreen(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float u0, float v0, float u1,
                           float v1) {
    ScreenBox tri = TriangleBox(a, b, c);
    float eu1 = b.u - a.u, ev1 = b.v - a.v, eu2 = c.u - a.u, ev2 = c.v - a.v;
    float det = eu1 * ev2 - eu2 * ev1;
    if (!(std::fabs(det) > 1e-9f)) return tri;
    // Screen position as an affine function of the texel coordinates.
    float ex1 = b.x - a.x, ey1 = b.y - a.y, ex2 = c.x - a.x, ey2 = c.y - a.y;
    float dxdu = (ex1 * ev2 - ex2 * ev1) / det, dxdv = (ex2 * eu1 - ex1 * eu2) / det;
    float dydu = (ey1 * ev2 - ey2 * ev1) / det, dydv = (ey2 * eu1 - ey1 * eu2) / det;
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (int k = 0; k < 4; ++k) {
        float du = ((k & 1) ? u1 : u0) - a.u, dv = ((k & 2) ? v1 : v0) - a.v;
        float x = a.x + dxdu * du + dxdv * dv, y = a.y + dydu * du + dydv * dv;
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
    return tri.Intersect({FloorI(minx) - 1, FloorI(miny) - 1, CeilI(maxx) + 1, CeilI(maxy) + 1});
}
}  // namespace

ScreenBox FrameRecord::TexelsOnScreen(const RecordedCall& call, TexelRect texels) const {
    const DrawCmd& k = call.cmd;
    if (k.kind != DrawCmd::Triangles) return call.box;
    const DrawVertex* v = list_.vertices.data() + k.first;
    const int* idx = k.sharedIndices ? k.sharedIndices : list_.indices.data() + k.indexFirst;
    int n = int(k.count);
    ScreenBox out;
    for (uint32_t t = 0; t + 2 < k.indexCount; t += 3) {
        int ia = idx[t], ib = idx[t + 1], ic = idx[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        const DrawVertex &a = v[ia], &b = v[ib], &c = v[ic];
        // A texel of a halved level covers 2^k texels, and smoothing reads one more either way.
        float margin = k.paint.mipmapped ? float((2 << LevelOf(a, b, c)) + 1) : 2.0f;
        float u0 = std::max(float(texels.x0) - margin, std::min({a.u, b.u, c.u}));
        float u1 = std::min(float(texels.x1) + margin, std::max({a.u, b.u, c.u}));
        float v0 = std::max(float(texels.y0) - margin, std::min({a.v, b.v, c.v}));
        float v1 = std::min(float(texels.y1) + margin, std::max({a.v, b.v, c.v}));
        if (u0 > u1 || v0 > v1) continue;
        out = out.Union(TexelBoxOnScreen(a, b, c, u0, v0, u1, v1));
    }
    return out.Intersect(call.box);
}

namespace {
bool Same(const RecordedCall& a, const RecordedCall& b) {
    return a.kind == b.kind && a.digest == b.digest && a.box == b.box;
}
}  // namespace

struct FrameRecord::Lineup {
    const TextureChange& changed;
    std::vector<ScreenBox> out;
    size_t first;
    BackdropChange* backdrop = nullptr;
    size_t was = 0;  // the backdrop's calls in the frame before
    SpriteShapes* shapes = nullptr;
};

const std::vector<TexelRect>* SpriteShapes::Of(const Texture2D& t) {
    const long texels = long(t.width) * t.height;
    if (texels <= 0 || texels > kMostTexels || t.pixels.size() != size_t(texels)) return nullptr;
    ++uses_;
    for (Shape& s : kept_)
        if (s.texture == &t && s.version == t.version()) {
            s.used = uses_;
            return &s.bands;
        }
    if (kept_.size() < kKept) kept_.emplace_back();
    Shape& s =
        *std::min_element(kept_.begin(), kept_.end(), [](const Shape& a, const Shape& b) { return a.used < b.used; });
    s.texture = &t;
    s.version = t.version();
    s.used = uses_;
    s.bands.clear();
    const int rows = (t.height + kBands - 1) / kBands;
    for (int y0 = 0; y0 < t.height; y0 += rows) {
        TexelRect band;
        for (int y = y0; y < std::min(t.height, y0 + rows); ++y) {
            const uint32_t* row = t.pixels.data() + size_t(y) * size_t(t.width);
            int x0 = 0, x1 = t.width;
            while (x0 < x1 && (row[x0] >> 24) == 0) ++x0;
            while (x1 > x0 && (row[x1 - 1] >> 24) == 0) --x1;
            if (x0 == x1) continue;
            band.Add(x0, y);
            band.Add(x1 - 1, y);
        }
        if (!band.empty()) s.bands.push_back(band);
    }
    return &s.bands;
}

const std::vector<TexelRect>* FrameRecord::Shape(size_t i, const Lineup& l) const {
    const RecordedCall& c = calls_[i];
    if (!l.shapes || c.kind != RecordedCall::Draw || c.cmd.kind != DrawCmd::Triangles || !c.cmd.paint.texture ||
        c.cmd.paint.mask != DrawMask::None || c.textureVersion != c.cmd.paint.texture->version() ||
        c.box.area() < SpriteShapes::kLeastPixels)
        return nullptr;
    return l.shapes->Of(*c.cmd.paint.texture);
}

namespace {
// Boxes that may overlap as a few that do not: the box around them cut into rows, each as wide
// as the parts that reach into it (a sprite's bands, turned on screen, lie across each other).
std::vector<ScreenBox> Staircase(const std::vector<ScreenBox>& parts, int rows) {
    ScreenBox all;
    for (const ScreenBox& b : parts) all = all.Union(b);
    std::vector<ScreenBox> out;
    if (all.empty()) return out;
    const int step = (all.y1 - all.y0 + rows - 1) / rows;
    for (int y = all.y0; y < all.y1; y += step) {
        const ScreenBox row{all.x0, y, all.x1, std::min(all.y1, y + step)};
        ScreenBox in;
        for (const ScreenBox& b : parts) in = in.Union(b.Intersect(row));
        if (!in.empty()) out.push_back(in);
    }
    return out;
}
}  // namespace

bool FrameRecord::NoteShaped(const FrameRecord& before, size_t i, size_t j, size_t at, Lineup& l) const {
    constexpr size_t npos = size_t(-1);
    const RecordedCall& a = calls_[i];
    const std::vector<TexelRect>* bands = Shape(i, l);
    if (!bands) return false;
    // Before, the same texels (it moved, turned or faded), or nothing (it came).
    const RecordedCall* b = j == npos ? nullptr : &before.calls_[j];
    if (b && !(b->kind == a.kind && b->cmd.kind == a.cmd.kind && b->cmd.paint.texture == a.cmd.paint.texture &&
               b->textureVersion == a.textureVersion && b->cmd.paint.mask == a.cmd.paint.mask))
        return false;
    std::vector<ScreenBox> parts;
    for (const TexelRect& t : *bands) {
        parts.push_back(TexelsOnScreen(a, t));
        if (b) parts.push_back(before.TexelsOnScreen(*b, t));
    }
    const std::vector<ScreenBox> steps = Staircase(parts, SpriteShapes::kSteps);
    long long area = 0;
    for (const ScreenBox& s : steps) area += s.area();
    // Worth its extra boxes only where it leaves much of the box out.
    if (area * 4 > (b ? a.box.Union(b->box) : a.box).area() * 3) return false;
    for (const ScreenBox& s : steps) Note(before, i, j, at, s, b ? s : ScreenBox{}, l);
    return true;
}

void FrameRecord::Differs(const FrameRecord& before, size_t i, size_t j, size_t at, Lineup& l) const {
    constexpr size_t npos = size_t(-1);
    ScreenBox now, was;
    if (i == npos) {
        was = before.calls_[j].box;
    } else if (j == npos) {
        // A sprite that came changed the screen only where its texels are not clear.
        if (NoteShaped(before, i, j, at, l)) return;
        now = calls_[i].box;
    } else if (!Same(calls_[i], before.calls_[j])) {
        if (NoteShaped(before, i, j, at, l)) return;
        now = calls_[i].box;
        was = before.calls_[j].box;
    } else if (const Texture2D* tex = calls_[i].cmd.paint.texture;
               tex && calls_[i].textureVersion != before.calls_[j].textureVersion) {
        bool known = false;
        TexelRect r = l.changed(tex, before.calls_[j].textureVersion, calls_[i].textureVersion, known);
        if (!known) now = calls_[i].box;
        else if (!r.empty()) now = TexelsOnScreen(calls_[i], r);
    }
    Note(before, i, j, at, now, was, l);
}

void FrameRecord::Note(const FrameRecord& before, size_t i, size_t j, size_t at, const ScreenBox& now,
                       const ScreenBox& was, Lineup& l) const {
    constexpr size_t npos = size_t(-1);
    if (now.empty() && was.empty()) return;
    l.first = std::min(l.first, at);
    if (i != npos) l.out.push_back(Showing(i, now));
    if (j != npos) l.out.push_back(before.Showing(j, was));
    BackdropChange* b = l.backdrop;
    if (!b || !b->now) return;
    const bool under = i != npos ? i < b->now : j < l.was;
    if (!under) {
        b->firstAbove = std::min(b->firstAbove, at);
        return;
    }
    // Only the covers under the backdrop hide what changed in it.
    if (i != npos) b->below.push_back(Uncovered(i, now, b->now));
    if (j != npos) b->below.push_back(before.Uncovered(j, was, l.was));
}

void FrameRecord::LineUpMiddle(const FrameRecord& before, size_t p, size_t a, size_t b, Lineup& l) const {
    // lcs[i * (b + 1) + j]: the most unchanged calls the middles line up from now's i and was's j on.
    std::vector<uint8_t> lcs((a + 1) * (b + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint8_t& { return lcs[i * (b + 1) + j]; };
    for (size_t i = a; i-- > 0;)
        for (size_t j = b; j-- > 0;)
            at(i, j) = Same(calls_[p + i], before.calls_[p + j]) ? uint8_t(at(i + 1, j + 1) + 1)
                                                                 : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0, gapI = 0, gapJ = 0;
    while (i < a || j < b) {
        if (i < a && j < b && Same(calls_[p + i], before.calls_[p + j]) && at(i, j) == at(i + 1, j + 1) + 1) {
            PairGap(before, p + gapI, p + i, p + gapJ, p + j, l);
            Differs(before, p + i, p + j, p + i, l);
            gapI = ++i;
            gapJ = ++j;
        } else if (j == b || (i < a && at(i + 1, j) >= at(i, j + 1))) {
            ++i;
        } else {
            ++j;
        }
    }
    PairGap(before, p + gapI, p + a, p + gapJ, p + b, l);
}

void FrameRecord::PairGap(const FrameRecord& before, size_t i0, size_t i1, size_t j0, size_t j1, Lineup& l) const {
    constexpr size_t npos = size_t(-1);
    // A call of this frame pairs with the next one of the frame before that draws the same kind
    // of thing from the same texture (the pen that moved); the rest came or went.
    auto alike = [](const RecordedCall& x, const RecordedCall& y) {
        return x.kind == y.kind && x.cmd.kind == y.cmd.kind && x.cmd.paint.texture == y.cmd.paint.texture;
    };
    size_t j = j0;
    for (size_t i = i0; i < i1; ++i) {
        size_t k = j;
        while (k < j1 && !alike(calls_[i], before.calls_[k])) ++k;
        if (k == j1) {
            Differs(before, i, npos, i, l);
            continue;
        }
        for (; j < k; ++j) Differs(before, npos, j, i, l);
        Differs(before, i, k, i, l);
        j = k + 1;
    }
    for (; j < j1; ++j) Differs(before, npos, j, i1, l);
}

void FrameRecord::LineUpAll(const FrameRecord& before, size_t p, size_t s, Lineup& l) const {
    constexpr size_t npos = size_t(-1);
    const size_t n = calls_.size(), m = before.calls_.size();
    const size_t gone = m > n ? m - n : 0, came = n > m ? n - m : 0;
    for (size_t i = 0; i < p; ++i) Differs(before, i, i, i, l);
    // Calls that came or went in more than one place (a burst's sparks under the outline, its
    // word over it) are lined up by the longest run of unchanged calls they leave, while the
    // backdrop lies under the calls both frames begin with.
    const size_t a = n - s - p, b = m - s - p;
    if (a != b && a && b && a * b <= kLineUpCells && (!l.backdrop || l.was <= p)) {
        LineUpMiddle(before, p, a, b, l);
    } else {
        for (size_t k = 0; k < gone; ++k) Differs(before, npos, p + k, p, l);
        for (size_t k = 0; k < came; ++k) Differs(before, p + k, npos, p + k, l);
        for (size_t i = p + came, j = p + gone; i < n - s; ++i, ++j) Differs(before, i, j, i, l);
    }
    for (size_t t = 0; t < s; ++t) Differs(before, n - 1 - t, m - 1 - t, n - 1 - t, l);
}

namespace {
void DropInside(std::vector<ScreenBox>& boxes);
}  // namespace

std::vector<ScreenBox> FrameRecord::DamageSince(const FrameRecord& before, const TextureChange& changed,
                                                size_t* firstChanged, BackdropChange* backdrop,
                                                SpriteShapes* shapes) const {
    if (firstChanged) *firstChanged = 0;
    if (backdrop) {
        backdrop->now = 0;
        backdrop->below.clear();
        backdrop->firstAbove = calls_.size();
    }
    // A frame that does not start from a clear keeps what was there: only a whole redraw is the same.
    bool cleared = !calls_.empty() && calls_.front().kind == RecordedCall::Clear;
    if (before.w_ != w_ || before.h_ != h_ || !cleared) return {{0, 0, w_, h_}};
    const auto& now = calls_;
    const auto& was = before.calls_;
    size_t n = now.size(), m = was.size();
    // The calls both frames begin and end with line up one to one; so do the calls between
    // them, after a run at their start that only one frame has.
    size_t p = 0;
    while (p < n && p < m && Same(now[p], was[p])) ++p;
    size_t s = 0;
    while (s < n - p && s < m - p && Same(now[n - 1 - s], was[m - 1 - s])) ++s;
    const size_t gone = m > n ? m - n : 0, came = n > m ? n - m : 0;
    Lineup l{changed, {}, n};
    l.shapes = shapes;
    if (backdrop && backdrop->calls) {
        // Where the backdrop's top lies among this frame's calls, unless the run crosses it.
        const size_t k = backdrop->calls;
        l.backdrop = backdrop;
        l.was = k;
        backdrop->now = k <= p ? k : (k < p + gone ? 0 : k + came - gone);
    }
    LineUpAll(before, p, s, l);
    if (shapes) {
        // Too many rows of sprites for the boxes to be gathered well (dozens of small sprites
        // moving at once): their boxes instead.
        std::vector<ScreenBox> apart = l.out;
        DropInside(apart);
        if (apart.size() > kMostShapedBoxes) {
            l.out.clear();
            l.first = n;
            l.shapes = nullptr;
            if (backdrop) {
                backdrop->below.clear();
                backdrop->firstAbove = n;
            }
            LineUpAll(before, p, s, l);
        }
    }
    if (firstChanged) *firstChanged = l.first;
    if (backdrop) backdrop->below = MergeBoxes(std::move(backdrop->below));
    return MergeBoxes(std::move(l.out));
}

namespace {
// The parts of b outside a: up to four boxes, none overlapping a or each other.
void AddOutside(const ScreenBox& b, const ScreenBox& a, std::vector<ScreenBox>& out) {
    ScreenBox in = b.Intersect(a);
    if (in.empty()) {
        out.push_back(b);
        return;
    }
    if (b.y0 < in.y0) out.push_back({b.x0, b.y0, b.x1, in.y0});
    if (in.y1 < b.y1) out.push_back({b.x0, in.y1, b.x1, b.y1});
    if (b.x0 < in.x0) out.push_back({b.x0, in.y0, in.x0, in.y1});
    if (in.x1 < b.x1) out.push_back({in.x1, in.y0, b.x1, in.y1});
}

// A box inside another adds no pixel: the sparks of a burst over the picture while the camera
// moves are dozens of boxes inside the picture's. Of two equal boxes the first stays.
void DropInside(std::vector<ScreenBox>& boxes) {
    auto inside = [&boxes](size_t i) {
        for (size_t j = 0; j < boxes.size(); ++j)
            if (j != i && boxes[i].Intersect(boxes[j]) == boxes[i] && (!(boxes[i] == boxes[j]) || j < i)) return true;
        return false;
    };
    for (size_t i = 0; i < boxes.size();) {
        if (inside(i)) boxes.erase(boxes.begin() + long(i));
        else ++i;
    }
}

// The box around boxes i and j would cut into a third: the third would be cut up round it, and
// the parts of one outside the other would join again into the box around them, round and round.
bool CutsAnother(const std::vector<ScreenBox>& boxes, const ScreenBox& u, size_t i, size_t j) {
    for (size_t k = 0; k < boxes.size(); ++k) {
        if (k == i || k == j) continue;
        ScreenBox in = u.Intersect(boxes[k]);
        if (!in.empty() && !(in == boxes[k])) return true;
    }
    return false;
}

// Two boxes become one where that adds little area: every box costs a pass over the frame's
// calls. Two that overlap and would add much (the pen's box across a corner of the picture's)
// become one and the parts of the other outside it. False when no two were joined or split.
bool JoinTwo(std::vector<ScreenBox>& boxes) {
    const long long slack = 64 * 64;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            ScreenBox u = boxes[i].Union(boxes[j]), in = boxes[i].Intersect(boxes[j]);
            long long both = boxes[i].area() + boxes[j].area() - in.area();
            if (u.area() <= both + slack && !CutsAnother(boxes, u, i, j)) {
                boxes[i] = u;
            } else if (!in.empty()) {
                ScreenBox big = boxes[i].area() >= boxes[j].area() ? boxes[i] : boxes[j];
                ScreenBox small = boxes[i].area() >= boxes[j].area() ? boxes[j] : boxes[i];
                boxes[i] = big;
                AddOutside(small, big, boxes);
            } else {
                continue;
            }
            boxes.erase(boxes.begin() + long(j));
            return true;
        }
    return false;
}

bool AnyOverlap(const std::vector<ScreenBox>& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (!boxes[i].Intersect(boxes[j]).empty()) return true;
    return false;
}

// At most this many boxes come out: every box costs a pass over the frame's calls.
constexpr size_t kMostBoxes = 16;
// More boxes than this are first gathered by where their middles fall.
constexpr size_t kMostToCluster = 48;

// The boxes whose middles fall in one cell of a grid of cells x cells over the box around them all
// become the box around them, in the order their cells were first met.
std::vector<ScreenBox> GatherByCells(const std::vector<ScreenBox>& boxes, int cells) {
    ScreenBox all;
    for (const ScreenBox& b : boxes) all = all.Union(b);
    const long long w = all.x1 - all.x0, h = all.y1 - all.y0;
    std::vector<ScreenBox> grid(size_t(cells * cells));
    std::vector<size_t> order;
    for (const ScreenBox& b : boxes) {
        long long cx = (long long)b.x0 + b.x1 - 2LL * all.x0, cy = (long long)b.y0 + b.y1 - 2LL * all.y0;
        auto gx = size_t(std::min<long long>(cells - 1, cx * cells / (2 * w)));
        auto gy = size_t(std::min<long long>(cells - 1, cy * cells / (2 * h)));
        size_t k = gy * size_t(cells) + gx;
        if (grid[k].empty()) order.push_back(k);
        grid[k] = grid[k].Union(b);
    }
    std::vector<ScreenBox> out;
    out.reserve(order.size());
    for (size_t k : order) out.push_back(grid[k]);
    return out;
}

// The pixels joining two boxes into the box around them adds to theirs.
long long JoinCost(const ScreenBox& a, const ScreenBox& b) {
    return a.Union(b).area() - a.area() - b.area() + a.Intersect(b).area();
}

// Spread-out changes (a burst's sparks, the ink specks of a trace) kept in a few clusters apart,
// each the box around its own: the two whose box adds the least are joined while more than
// kMostBoxes are left, then any two that overlap, so none do. Ties go to the first pair.
std::vector<ScreenBox> Cluster(std::vector<ScreenBox> boxes) {
    // Finer cells first: a trace's specks along a stroke keep to the cells the stroke crosses.
    for (int cells = 16; boxes.size() > kMostToCluster; cells /= 2) boxes = GatherByCells(boxes, cells);
    const size_t n = boxes.size();
    std::vector<long long> cost(n * n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) cost[i * n + j] = JoinCost(boxes[i], boxes[j]);
    std::vector<bool> gone(n, false);
    for (size_t left = n; left > 1; --left) {
        const bool any = left > kMostBoxes;
        size_t bi = n, bj = n;
        for (size_t i = 0; i < n; ++i) {
            if (gone[i]) continue;
            for (size_t j = i + 1; j < n; ++j) {
                if (gone[j] || (bi < n && cost[i * n + j] >= cost[bi * n + bj])) continue;
                if (any || !boxes[i].Intersect(boxes[j]).empty()) bi = i, bj = j;
            }
        }
        if (bi == n) break;
        boxes[bi] = boxes[bi].Union(boxes[bj]);
        gone[bj] = true;
        for (size_t k = 0; k < n; ++k) {
            if (gone[k] || k == bi) continue;
            cost[std::min(k, bi) * n + std::max(k, bi)] = JoinCost(boxes[k], boxes[bi]);
        }
    }
    std::vector<ScreenBox> out;
    for (size_t i = 0; i < n; ++i)
        if (!gone[i]) out.push_back(boxes[i]);
    return out;
}
}  // namespace

std::vector<ScreenBox> SplitBy(std::vector<ScreenBox> boxes, const std::vector<ScreenBox>& cuts) {
    for (const ScreenBox& c : cuts) {
        std::vector<ScreenBox> pieces;
        for (const ScreenBox& b : boxes) {
            ScreenBox in = b.Intersect(c);
            if (!in.empty()) pieces.push_back(in);
            AddOutside(b, c, pieces);
        }
        boxes.swap(pieces);
    }
    return boxes;
}

std::vector<ScreenBox> MergeBoxes(std::vector<ScreenBox> boxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const ScreenBox& b) { return b.empty(); }), boxes.end());
    if (boxes.size() > 512) boxes = GatherByCells(boxes, 16);
    DropInside(boxes);
    if (boxes.size() > 32) boxes = Cluster(std::move(boxes));
    for (int rounds = 0; boxes.size() <= 32 && rounds < 256 && JoinTwo(boxes); ++rounds) {}
    // Boxes that still overlap (the rounds ran out) would draw their overlap twice, and a redraw
    // that saves a backdrop in one must not restore it in the other.
    if (boxes.size() > kMostBoxes || AnyOverlap(boxes)) return Cluster(std::move(boxes));
    return boxes;
}

}  // namespace cb
