/*
 * Paints a wash and a paler sheet from a picture on the CPU, and cuts noise-edged blots out of the
 * wash for wet dots. Paint turns each texel into the share of light its pigment absorbs, varies
 * that with noise and lays it over the paper colour. Blot shapes come from grids that BlotGrid
 * keeps, read by Blot and BlotAt. WatercolorPaper::OnEnable fills the WashSource that
 * WatercolorDot::Start reads, so the paper must be enabled before a dot starts, or that dot gets
 * no patches.
 */
#include "game/realistic/Watercolor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace cb {
namespace watercolor {
namespace {

// Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones, and the same
// inputs give the same paper on every run.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 24 bits fit a float exactly, so the result spans 0 to 1 with both ends included.
float Lattice(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFFu) / float(0xFFFFFFu); }

float Smooth(float t) { return t * t * (3 - 2 * t); }

float ValueNoise(float x, float y, uint32_t seed) {
    // Floor, not a plain cast, keeps cells even below zero: -0.3 falls in cell -1 at fraction 0.7.
    const float fx = std::floor(x), fy = std::floor(y);
    const int xi = int(fx), yi = int(fy);
    const float u = Smooth(x - fx), v = Smooth(y - fy);
    const float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
    const float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
    return Lerp(Lerp(a, b, u), Lerp(c, d, u), v);
}

// 0..1, octaves of value noise halving in size.
float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed, so the layers are not scaled copies of one another.
        sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights restores the 0..1 range: two octaves weigh 0.5 + 0.25 = 0.75.
    // At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

// The edges may be given in falling order: (0.98, 0.90, r) is 1 up to r = 0.90 and 0 from 0.98 on.
// They must differ, since their difference is the divisor.
float SmoothStep(float e0, float e1, float x) { return Smooth(Clamp01((x - e0) / (e1 - e0))); }

uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

struct Absorb {
    float r, g, b;  // how much of each channel the pigment takes from white paper
};

// The source over white, as pigment. The picture's own whites (opaque, unlike the empty paper
// around it) get `whiteShade`: a painter shades white with a pale cool wash.
Absorb AbsorbOf(uint32_t texel, const Absorb& whiteShade = {0, 0, 0}) {
    const Color c = UnpackColor(texel);
    const float a = c.a;
    // Compositing over white first means a clear texel absorbs nothing and a half-transparent
    // black one absorbs 0.5.
    Absorb out{1 - (c.r * a + (1 - a)), 1 - (c.g * a + (1 - a)), 1 - (c.b * a + (1 - a))};
    // Whiteness fades out as the strongest absorption nears 0.08: an opaque texel absorbing 0.04
    // gets half the shade. The factor `a` keeps the shade off transparent surroundings.
    const float white = a * (1 - Clamp01(std::max({out.r, out.g, out.b}) / 0.08f));
    out.r += whiteShade.r * white;
    out.g += whiteShade.g * white;
    out.b += whiteShade.b * white;
    return out;
}

const Absorb kWhiteShade{0.10f, 0.07f, 0.02f};

// Mean of `v` over a (2r+1)^2 box around each texel, edges clamped; a summed-area table.
std::vector<float> BoxBlur(const std::vector<float>& v, int w, int h, int r) {
    // The extra row and column of zeros let boxes touching the top or left edge use the same
    // formula as the rest. Doubles keep the running sums precise over a large picture.
    std::vector<double> sat(size_t(w + 1) * (h + 1), 0.0);
    for (int y = 0; y < h; ++y) {
        double row = 0;
        for (int x = 0; x < w; ++x) {
            row += v[size_t(y) * w + x];
            sat[size_t(y + 1) * (w + 1) + x + 1] = sat[size_t(y) * (w + 1) + x + 1] + row;
        }
    }
    std::vector<float> out(v.size());
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            // The box sum is the whole area up to its far corner, less the parts above and to the
            // left, plus the corner that was subtracted twice.
            const double s = sat[size_t(y1) * (w + 1) + x1] - sat[size_t(y0) * (w + 1) + x1] -
                             sat[size_t(y1) * (w + 1) + x0] + sat[size_t(y0) * (w + 1) + x0];
            // Only texels inside the picture count: with r = 1 a corner averages 4 values, not 9.
            out[size_t(y) * w + x] = float(s / double((x1 - x0) * (y1 - y0)));
        }
    }
    return out;
}

// Both sheets share the paper and the grain; `colourStrength` says how much pigment the colours
// keep (1: the wash, a little: the washed-out sheet) and `inkStrength` how dark the lines stay.
std::shared_ptr<Texture2D> Paint(const Texture2D& src, float colourStrength, float inkStrength, bool pooling) {
    const int w = src.width, h = src.height;
    auto out = std::make_shared<Texture2D>(w, h);
    out->name = src.name + (pooling ? " (wash)" : " (sheet)");
    // An empty picture leaves here, before its zero size would become a divisor.
    if (w <= 0 || h <= 0) return out;
    std::vector<float> lum(size_t(w) * h);
    for (size_t i = 0; i < lum.size(); ++i) {
        const Absorb a = AbsorbOf(src.pixels[i], pooling ? kWhiteShade : Absorb{0, 0, 0});
        lum[i] = (a.r + a.g + a.b) / 3;
    }
    const float unit = float(std::max(w, h)) / 1024.0f;  // texels of a 1024 picture
    // The radius follows the picture's size, 7 texels at 1024 and 14 at 2048, and stays at least 1
    // for small pictures.
    std::vector<float> blurred = pooling ? BoxBlur(lum, w, h, std::max(1, int(7 * unit))) : std::vector<float>{};
    // Dividing by `unit` keeps the grain in proportion: a noise cell is 5 texels at 1024 and 10 at
    // 2048.
    const float grainScale = 1.0f / (5.0f * unit), cockleScale = 1.0f / (110.0f * unit);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const Absorb a = AbsorbOf(src.pixels[i], pooling ? kWhiteShade : Absorb{0, 0, 0});
            const float grain = Fbm(float(x) * grainScale, float(y) * grainScale, 7u, 2) - 0.5f;
            const float cockle = Fbm(float(x) * cockleScale, float(y) * cockleScale, 19u, 3) - 0.5f;
            // Lines are near-black on every channel: ink, not a wash.
            const float inkness = SmoothStep(0.62f, 0.85f, std::min({a.r, a.g, a.b}));
            float density = colourStrength * (0.80f + 0.55f * grain + 0.45f * cockle);
            // Just inside a dark area the mean is lowered by the paler outside, so density rises
            // there. Absorption 0.5 against a mean of 0.3 adds 0.32 at full strength, while a flat
            // interior adds nothing.
            if (pooling) density += colourStrength * 1.6f * std::max(0.0f, lum[i] - blurred[i]);
            // Full ink replaces the density altogether, so grain and pooling do not break up the
            // lines.
            density = Lerp(density, inkStrength, inkness);
            density = std::max(0.0f, density);
            // The paper itself: a faint tooth and the broad cockle of wet paper.
            const float tooth = 1 - 0.05f * grain - 0.025f * cockle;
            // No absorption leaves bare paper. Density can exceed 1, hence the clamp.
            auto channel = [&](float absorb, float paper) { return paper * tooth * (1 - Clamp01(absorb * density)); };
            // The distance to the nearest border, as a share of the longer side, drives the alpha:
            // the outermost texels are clear and the sheet is opaque from 5% inwards. The source's
            // own alpha is not carried over, so its clear areas become paper.
            const float edge = float(std::min({x, y, w - 1 - x, h - 1 - y})) / float(std::max(w, h));
            out->pixels[i] = PackRGBA(Byte(channel(a.r, kPaper.r)), Byte(channel(a.g, kPaper.g)),
                                      Byte(channel(a.b, kPaper.b)), Byte(SmoothStep(0.0f, 0.05f, edge)));
        }
    }
    out->MarkChanged();
    return out;
}

// 1 at the heart of blot k falling to 0 at its ragged edge, with patches the paint reaches late.
float BlotField(int variant, float dx, float dy) {
    const uint32_t seed = 31u + uint32_t(variant) * 977u;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r >= 0.98f) return 0;
    const float angle = std::atan2(dy, dx);
    // Noise is sampled along a circle rather than by the angle itself, so the outline closes
    // without a seam where atan2 jumps from pi to -pi. The edge stays within 0.49 to 0.91.
    const float edge = 0.70f + 0.42f * (Fbm(std::cos(angle) * 1.8f + 5, std::sin(angle) * 1.8f + 5, seed, 3) - 0.5f);
    const float field = 1 - r / std::max(0.2f, edge) + 0.35f * (Fbm(dx * 3.1f + 9, dy * 3.1f + 9, seed + 7u, 3) - 0.5f);
    // The gain flattens the heart to 1 wherever the field reaches 0.8, and the last factor brings
    // the blot to 0 before the patch's border.
    return Clamp01(field * 1.25f) * SmoothStep(0.98f, 0.90f, r);
}

constexpr int kBlotGrid = 96;

// The field of each blot on a grid, made once.
const std::vector<float>& BlotGrid(int variant) {
    static std::vector<float> grids[kBlotVariants];
    std::vector<float>& g = grids[size_t(std::clamp(variant, 0, kBlotVariants - 1))];
    if (g.empty()) {
        g.resize(size_t(kBlotGrid) * kBlotGrid);
        for (int y = 0; y < kBlotGrid; ++y)
            for (int x = 0; x < kBlotGrid; ++x)
                g[size_t(y) * kBlotGrid + x] =
                    BlotField(variant, (float(x) + 0.5f) / kBlotGrid * 2 - 1, (float(y) + 0.5f) / kBlotGrid * 2 - 1);
    }
    return g;
}

float RimAlpha(float f) {
    // The rim is strongest exactly at the dried edge and fades inwards: a field of 0.38 gives
    // about 0.37, and 0.48 about 0.02.
    if (f < kDryCutoff) return 0;
    const float d = (f - kDryCutoff) / 0.10f;
    return std::exp(-d * d);
}

// Pigment over paper made `k` times as strong.
uint32_t Deepen(uint32_t texel, float k) {
    const Color c = UnpackColor(texel);
    auto ch = [&](float v, float paper) {
        // Dividing by the paper recovers the pigment alone, so bare paper stays paper whatever `k`
        // is. A channel at half the paper's value with k = 1.35 absorbs 0.675 and ends at 0.325 of
        // it.
        const float absorb = 1 - v / paper;
        return paper * (1 - Clamp01(absorb * k));
    };
    return PackRGBA(Byte(ch(c.r, kPaper.r)), Byte(ch(c.g, kPaper.g)), Byte(ch(c.b, kPaper.b)), 255);
}

}  // namespace

float BlotAt(int variant, float dx, float dy) {
    const std::vector<float>& g = BlotGrid(variant);
    // This inverts BlotGrid's cell-centre mapping: dx = 0 gives 47.5, midway between cells 47 and
    // 48.
    const float gx = (dx + 1) * 0.5f * kBlotGrid - 0.5f, gy = (dy + 1) * 0.5f * kBlotGrid - 0.5f;
    if (gx < 0 || gy < 0 || gx > kBlotGrid - 1 || gy > kBlotGrid - 1) return 0;
    const int x0 = int(gx), y0 = int(gy);
    // At the last cell centre the next neighbour would lie outside the grid, so it is held at the
    // edge.
    const int x1 = std::min(x0 + 1, kBlotGrid - 1), y1 = std::min(y0 + 1, kBlotGrid - 1);
    const float u = gx - float(x0), v = gy - float(y0);
    auto at = [&](int x, int y) { return g[size_t(y) * kBlotGrid + x]; };
    return Lerp(Lerp(at(x0, y0), at(x1, y0), u), Lerp(at(x0, y1), at(x1, y1), u), v);
}

std::shared_ptr<Texture2D> Blot(int variant) {
    auto tex = std::make_shared<Texture2D>(kBlotGrid, kBlotGrid);
    tex->name = "Watercolour blot " + std::to_string(variant);
    const std::vector<float>& g = BlotGrid(variant);
    // Texture rows run from the top; the field's y runs up.
    for (int y = 0; y < kBlotGrid; ++y)
        for (int x = 0; x < kBlotGrid; ++x)
            tex->SetPixel(x, kBlotGrid - 1 - y, PackRGBA(255, 255, 255, Byte(g[size_t(y) * kBlotGrid + x])));
    tex->MarkChanged();
    return tex;
}

std::shared_ptr<Texture2D> DeepenedPatch(const WashSource& src, int variant, Vec2 centre, float diameter, float degrees,
                                         bool rim, int size) {
    if (!src.wash || src.wash->width <= 0 || src.size.x <= 0 || src.size.y <= 0) return nullptr;
    const Texture2D& wash = *src.wash;
    auto tex = std::make_shared<Texture2D>(size, size);
    tex->name = rim ? "Watercolour rim" : "Watercolour wet";
    // Turning the sample point by minus `degrees` makes the blot appear turned by plus `degrees`,
    // while the wash under it stays upright.
    const float a = -degrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    const Vec2 lo{src.centre.x - src.size.x / 2, src.centre.y - src.size.y / 2};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // -1..1 across the patch, y up; the blot is turned with the dot.
            const float px = (float(x) + 0.5f) / float(size) * 2 - 1, py = 1 - (float(y) + 0.5f) / float(size) * 2;
            const float f = BlotAt(variant, px * cs - py * sn, px * sn + py * cs);
            const float alpha = rim ? RimAlpha(f) : SmoothStep(kDryCutoff - 0.05f, kDryCutoff + 0.35f, f);
            if (alpha <= 0) continue;
            const float wx = centre.x + px * diameter / 2, wy = centre.y + py * diameter / 2;
            // Clamping repeats the border texels where a patch hangs over the picture's edge.
            const int tx = std::clamp(int((wx - lo.x) / src.size.x * float(wash.width)), 0, wash.width - 1);
            // World y runs up and texture rows run down, hence the flip.
            const int ty = std::clamp(int((1 - (wy - lo.y) / src.size.y) * float(wash.height)), 0, wash.height - 1);
            const uint32_t deep = Deepen(wash.GetPixel(tx, ty), rim ? 1.7f : 1.35f);
            tex->SetPixel(x, y, (deep & 0x00FFFFFFu) | (uint32_t(Byte(alpha)) << 24));
        }
    }
    tex->MarkChanged();
    return tex;
}

std::shared_ptr<Texture2D> Wash(const Texture2D& src) { return Paint(src, 1.0f, 0.95f, true); }
std::shared_ptr<Texture2D> Sheet(const Texture2D& src) { return Paint(src, 0.16f, 0.70f, false); }

}  // namespace watercolor

// ---------------------------------------------------------------- a wet dot

void WatercolorDot::Start() {
    if (!source || !source->wash) return;
    const Vec3 at = gameObject()->position();
    const float degrees = gameObject()->localEulerAngles.z;
    auto patch = [&](const Ref<SpriteRenderer>& r, bool isRim) {
        if (!r) return;
        auto tex = watercolor::DeepenedPatch(*source, variant, {at.x, at.y}, diameter, degrees, isRim);
        // Pixels per unit are chosen so the patch spans `diameter`: 64 texels over 0.45 units is
        // about 142.
        if (tex) r->sprite = Sprite::Create(tex, float(tex->width) / std::max(0.01f, diameter));
    };
    patch(wet, false);
    patch(rim, true);
}

void WatercolorDot::Update() {
    age_ += Time::deltaTime();
    const float spread = Clamp01(age_ / std::max(1e-3f, spreadSeconds));
    // Fast at first, then slowing: at half the time the edge has gone three quarters of the way, a
    // cut-off of about 0.415.
    const float eased = 1 - (1 - spread) * (1 - spread);
    if (mask) mask->alphaCutoff = Lerp(watercolor::kWetCutoff, watercolor::kDryCutoff, eased);
    // The patches are cut in world space: they keep still while the dot grows and stays turned.
    const Vec3 s = gameObject()->localScale;
    for (SpriteRenderer* r : {wet.get(), rim.get()}) {
        if (!r) continue;
        // The inverse scale cancels the dot's own, so a dot at 0.5 gives its patches 2. A zero
        // scale has no inverse and falls back to 1.
        r->gameObject()->localScale = {s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1, 1};
        r->gameObject()->localEulerAngles = {0, 0, -gameObject()->localEulerAngles.z};
    }
    const float dry = Clamp01(age_ / std::max(1e-3f, drySeconds));
    if (wet) wet->color.a = wetAlpha * (1 - dry);
    // The rim stays hidden until the dot is 30% dry.
    if (rim) rim->color.a = rimAlpha * watercolor::SmoothStep(0.3f, 1.0f, dry);
    if (age_ >= std::max(spreadSeconds, drySeconds)) SetEnabled(false);  // dry: nothing changes any more
}

// ---------------------------------------------------------------- the paper

void WatercolorPaper::OnEnable() {
    age_ = 0;
    if (sheet) sheet->color.a = 0;
    if (made_) return;
    // The wash replaces the coloured sprite below, so a second pass would paint a wash of a wash.
    made_ = true;
    if (!colored || !colored->sprite || !colored->sprite->texture) return;
    const Sprite& from = *colored->sprite;
    auto remake = [&](std::shared_ptr<Texture2D> tex) {
        auto s = std::make_shared<Sprite>(from);
        s->texture = std::move(tex);
        return s;
    };
    from.texture->EnsureDecoded();  // loaded art decodes when first read
    const Texture2D& src = *from.texture;
    // The sheet comes first because `from` and `src` refer into the old sprite, which the next
    // assignment may release. Neither may be read after it.
    if (sheet) sheet->sprite = remake(watercolor::Sheet(src));
    colored->sprite = remake(watercolor::Wash(src));
    if (source) {
        const Vec3 c = colored->gameObject()->position(), k = colored->gameObject()->lossyScale();
        const Vec2 size = colored->sprite->worldSize();
        source->wash = colored->sprite->texture;
        source->centre = {c.x, c.y};
        // A mirrored object has a negative scale, but DeepenedPatch accepts only positive sizes.
        source->size = {size.x * std::fabs(k.x), size.y * std::fabs(k.y)};
    }
}

void WatercolorPaper::Update() {
    if (!sheet || age_ >= fadeSeconds) return;
    age_ += Time::deltaTime();
    sheet->color.a = Clamp01(age_ / std::max(1e-3f, fadeSeconds));
}

}  // namespace cb
