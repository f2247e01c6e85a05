#include "engine/paint/PaintDab.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cb {

float BrushFalloff(float d, float hardness) {
    if (!(d < 1)) return 0;
    if (d < 0) d = 0;
    float h = Clamp01(hardness);
    if (h >= 1) return 1;
    float t = std::min(1.0f, (1 - d) / (1 - h));
    return t * t * (3 - 2 * t);
}

void DabProfile::Build(float h, float s) {
    if (h == hardness && s == strength) return;
    hardness = h;
    strength = s;
    float k = Clamp01(s) * 256.0f;
    for (int i = 0; i <= kSteps; ++i) {
        float d = std::sqrt(float(i) / float(kSteps));
        weight[i] = uint16_t(std::lround(k * BrushFalloff(d, h)));
    }
    weight[kSteps] = 0;
}

uint32_t ChannelKeepBits(const Color& m) {
    uint32_t keep = 0;
    if (m.r == 0) keep |= 0x000000ffu;
    if (m.g == 0) keep |= 0x0000ff00u;
    if (m.b == 0) keep |= 0x00ff0000u;
    if (m.a == 0) keep |= 0xff000000u;
    return keep;
}

namespace {

typedef float V4f __attribute__((vector_size(16)));
typedef int32_t V4i __attribute__((vector_size(16)));
typedef uint32_t V4u __attribute__((vector_size(16)));
typedef uint16_t V8h __attribute__((vector_size(16)));

// (c * (256 - w) + t * w + 128) >> 8 for two channels at once in 16-bit lanes: each lane stays
// below 65536. Rounded to nearest, so a full-strength texel lands exactly on the colour and a faint
// one may stop a step short of it, which the colour counter's threshold absorbs.
inline uint32_t BlendTexel(uint32_t ov, uint32_t col, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = ((ov & 0x00ff00ffu) * iw + (col & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    uint32_t ga = (((ov >> 8) & 0x00ff00ffu) * iw + ((col >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    return (rb & 0x00ff00ffu) | ((ga & 0x00ff00ffu) << 8);
}

// The same for four texels, each channel in a 16-bit lane of its own (the products fit 16 bits,
// and 16-bit multiplies are what every vector unit has).
inline V4u BlendTexel(V4u ov, V4u col, V4u w) {
    V8h w16 = (V8h)(w | (w << 16));
    V8h iw16 = 256 - w16;
    V8h rb = ((V8h)(ov & 0x00ff00ffu) * iw16 + (V8h)(col & 0x00ff00ffu) * w16 + 128) >> 8;
    V8h ga = ((V8h)((ov >> 8) & 0x00ff00ffu) * iw16 + (V8h)((col >> 8) & 0x00ff00ffu) * w16 + 128) >> 8;
    return (V4u)rb | ((V4u)ga << 8);
}

template <BlendMode Mode, bool Masked, bool Log>
int Run(const DabTarget& tg, const DabShape& s, const DabProfile& prof, const DabInk& ink,
        std::vector<TexelChange>* log) {
    int changed = 0;
    float A = s.m00 * s.m00 + s.m10 * s.m10;
    float B = s.m00 * s.m01 + s.m10 * s.m11;
    float C = s.m01 * s.m01 + s.m11 * s.m11;
    float det = s.m00 * s.m11 - s.m01 * s.m10;
    float r2 = s.radius * s.radius;
    if (!(std::fabs(det) > 1e-20f) || !(A > 0) || !(r2 > 0) || !std::isfinite(det + r2)) return changed;
    // Texel offset per world offset (the inverse), for the dab's bounding box.
    float n00 = s.m11 / det, n01 = -s.m01 / det, n10 = -s.m10 / det, n11 = s.m00 / det;
    float ex = s.radius * std::sqrt(n00 * n00 + n01 * n01), ey = s.radius * std::sqrt(n10 * n10 + n11 * n11);
    float cx = s.centre.x, cy = s.centre.y;
    if (!std::isfinite(cx + cy + ex + ey)) return changed;
    int y0 = std::max(0, int(std::ceil(cy - ey - 0.5f)));
    int y1 = std::min(tg.height - 1, int(std::floor(cy + ey - 0.5f)));
    float scale = float(DabProfile::kSteps) / r2;
    const uint16_t* lut = prof.weight.data();
    const uint32_t keep = ink.channelKeep, col = ink.color;
    const V4u col4 = V4u{} + col;
    const uint64_t col2 = uint64_t(col) | (uint64_t(col) << 32);
    const uint64_t paint2 = uint64_t(~keep) | (uint64_t(~keep) << 32);
    const float invA = 1 / A;
    for (int y = y0; y <= y1; ++y) {
        float dy = float(y) + 0.5f - cy;
        float disc = B * B * dy * dy - A * (C * dy * dy - r2);
        if (disc < 0) continue;
        float root = std::sqrt(disc);
        float lo = (-B * dy - root) * invA, hi = (-B * dy + root) * invA;
        int x0 = std::max(0, int(std::ceil(cx + lo - 0.5f)));
        int x1 = std::min(tg.width - 1, int(std::floor(cx + hi - 0.5f)));
        if (x0 > x1) continue;
        // q(x) = (A dx^2 + 2B dx dy + C dy^2) * scale, evaluated afresh for each texel (stepping it by
        // differences would chain every texel's float adds onto the one before).
        const float qa = A * scale, qb = 2 * B * dy * scale, qc = C * dy * dy * scale;
        const float offset = 0.5f - cx;
        const size_t rowStart = size_t(y) * size_t(tg.width);
        uint32_t* px = tg.pixels + rowStart;
        const uint8_t* mk = Masked ? tg.mask + rowStart : nullptr;
        int x = x0;
        // Four texels at a time: a texel outside the mask or the dab gets weight 0, which blends it
        // onto itself, so no lane needs a branch of its own.
        for (; x + 3 <= x1; x += 4) {
            // Most of a rub lands on texels already in the colour, which no blend can move: test
            // four of them in two plain 64-bit words.
            uint64_t lo2, hi2;
            std::memcpy(&lo2, px + x, 8);
            std::memcpy(&hi2, px + x + 2, 8);
            if ((((lo2 ^ col2) | (hi2 ^ col2)) & paint2) == 0) continue;
            V4u ov;
            std::memcpy(&ov, px + x, sizeof ov);
            V4f dx = V4f{float(x), float(x + 1), float(x + 2), float(x + 3)} + offset;
            V4f q = (qa * dx + qb) * dx + qc;
            q = q < 0.0f ? V4f{} : q;
            q = q > float(DabProfile::kSteps) ? V4f{} + float(DabProfile::kSteps) : q;
            V4i qi = __builtin_convertvector(q, V4i);
            V4u w{lut[qi[0]], lut[qi[1]], lut[qi[2]], lut[qi[3]]};
            if constexpr (Masked) {
                V4u m{mk[x], mk[x + 1], mk[x + 2], mk[x + 3]};
                w = m != 0u ? w : V4u{};
            }
            V4u nv;
            if constexpr (Mode == BlendMode::Replace) {
                nv = w >= 128u ? col4 : ov;
            } else {
                nv = BlendTexel(ov, col4, w);
            }
            nv = (nv & ~keep) | (ov & keep);
            V4u diff = nv != ov;
            if ((diff[0] | diff[1] | diff[2] | diff[3]) == 0) continue;
            std::memcpy(px + x, &nv, sizeof nv);
            for (int k = 0; k < 4; ++k) {
                if (!diff[k]) continue;
                ++changed;
                if constexpr (Log) log->push_back({uint32_t(rowStart + size_t(x + k)), ov[k]});
            }
        }
        for (; x <= x1; ++x) {
            if constexpr (Masked) {
                if (!mk[x]) continue;
            }
            uint32_t ov = px[x];
            float dx = float(x) + offset;
            float q = (qa * dx + qb) * dx + qc;
            q = q < 0 ? 0 : (q > float(DabProfile::kSteps) ? float(DabProfile::kSteps) : q);
            uint32_t w = lut[int(q)];
            uint32_t nv;
            if constexpr (Mode == BlendMode::Replace) {
                nv = w >= 128 ? col : ov;
            } else {
                nv = BlendTexel(ov, col, w);
            }
            nv = (nv & ~keep) | (ov & keep);
            if (nv == ov) continue;
            px[x] = nv;
            ++changed;
            if constexpr (Log) log->push_back({uint32_t(rowStart + size_t(x)), ov});
        }
    }
    return changed;
}

template <BlendMode Mode>
int Pick(const DabTarget& t, const DabShape& s, const DabProfile& p, const DabInk& i, std::vector<TexelChange>* k) {
    if (t.mask) return k ? Run<Mode, true, true>(t, s, p, i, k) : Run<Mode, true, false>(t, s, p, i, k);
    return k ? Run<Mode, false, true>(t, s, p, i, k) : Run<Mode, false, false>(t, s, p, i, k);
}

}  // namespace

TexelRect DabBox(const DabShape& s, int width, int height) {
    float det = s.m00 * s.m11 - s.m01 * s.m10;
    if (!(std::fabs(det) > 1e-20f) || !(s.radius > 0)) return {};
    float n00 = s.m11 / det, n01 = -s.m01 / det, n10 = -s.m10 / det, n11 = s.m00 / det;
    float ex = s.radius * std::sqrt(n00 * n00 + n01 * n01), ey = s.radius * std::sqrt(n10 * n10 + n11 * n11);
    float cx = s.centre.x, cy = s.centre.y;
    if (!std::isfinite(cx + cy + ex + ey)) return {};
    auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
    // One texel of slack either way: the walk rounds the same edges.
    return {clampTo(std::floor(cx - ex - 0.5f), width), clampTo(std::floor(cy - ey - 0.5f), height),
            clampTo(std::ceil(cx + ex + 0.5f) + 1, width), clampTo(std::ceil(cy + ey + 0.5f) + 1, height)};
}

int PaintDab(const DabTarget& target, const DabShape& shape, const DabProfile& profile, const DabInk& ink,
             std::vector<TexelChange>* changes) {
    if (!target.pixels || target.width <= 0 || target.height <= 0) return 0;
    if (ink.blend == BlendMode::Replace) return Pick<BlendMode::Replace>(target, shape, profile, ink, changes);
    return Pick<BlendMode::AlphaBlend>(target, shape, profile, ink, changes);
}

}  // namespace cb
