#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cb {

namespace {

// std::ceil is a library call on baseline x86-64; rows and spans need it a few times each.
inline int Ceil(float v) {
    int i = int(v);
    return i + (float(i) < v);
}
inline int Floor(float v) {
    int i = int(v);
    return i - (float(i) > v);
}

inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    uint32_t inv = 255 - sa;
    uint32_t rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return s + (rb | (ag << 8));
}

// One colour over a run of pixels read from `from` and put into `to` (which may be the same), as
// Over gives it pixel by pixel: four at a time with each channel in a 16-bit lane (d * inv + 128
// and its rounding fit 16 bits, and the colour plus what is left of the pixel never passes 255).
inline void OverRunFrom(const uint32_t* from, uint32_t* to, int n, uint32_t s) {
    int i = 0;
#if defined(__SSE2__)
    uint32_t sa = s >> 24;
    if (sa != 255 && sa != 0) {
        const __m128i zero = _mm_setzero_si128(), inv = _mm_set1_epi16(short(255 - sa)), half = _mm_set1_epi16(128);
        const __m128i src = _mm_set1_epi32(int(s));
        auto scale = [&](__m128i c) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, inv), half);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            __m128i rest = _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_add_epi8(rest, src));
        }
    }
#endif
    for (; i < n; ++i) to[i] = Over(s, from[i]);
}

inline void OverRun(uint32_t* px, int n, uint32_t s) { OverRunFrom(px, px, n, s); }

// Channel-wise product of two premultiplied colours (stays premultiplied).
inline uint32_t Mul(uint32_t a, uint32_t b) {
    uint32_t r = ((a & 255) * (b & 255) + 255) >> 8;
    uint32_t g = (((a >> 8) & 255) * ((b >> 8) & 255) + 255) >> 8;
    uint32_t bl = (((a >> 16) & 255) * ((b >> 16) & 255) + 255) >> 8;
    uint32_t al = ((a >> 24) * (b >> 24) + 255) >> 8;
    return r | (g << 8) | (bl << 16) | (al << 24);
}

// All four channels scaled by k/256.
inline uint32_t Scale(uint32_t c, uint32_t k) {
    uint32_t rb = (((c & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((c >> 8) & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The four texels around a sample weighted by its fractions (0..255 each). The weights sum to 256,
// so every channel's sum stays below 65536 and 16-bit lanes give the value the packed scalar sum
// gives.
inline uint32_t Blend4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
    uint32_t w00 = (256 - fx) * (256 - fy) >> 8, w10 = fx * (256 - fy) >> 8, w01 = (256 - fx) * fy >> 8;
    uint32_t w11 = 256 - w00 - w10 - w01;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))), zero);
    __m128i cd = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(c)), _mm_cvtsi32_si128(int(d))), zero);
    __m128i wab = _mm_unpacklo_epi64(_mm_set1_epi16(short(w00)), _mm_set1_epi16(short(w10)));
    __m128i wcd = _mm_unpacklo_epi64(_mm_set1_epi16(short(w01)), _mm_set1_epi16(short(w11)));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(ab, wab), _mm_mullo_epi16(cd, wcd));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    uint32_t rb =
        ((a & 0x00FF00FFu) * w00 + (b & 0x00FF00FFu) * w10 + (c & 0x00FF00FFu) * w01 + (d & 0x00FF00FFu) * w11) >> 8;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * w00 + ((b >> 8) & 0x00FF00FFu) * w10 + ((c >> 8) & 0x00FF00FFu) * w01 +
                   ((d >> 8) & 0x00FF00FFu) * w11) >>
                  8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
#endif
}

inline uint32_t Bilerp(const Texture2D& t, int fu, int fv) {
    // fu/fv: texel coordinates in 16.16, already shifted by half a texel.
    int x0 = fu >> 16, y0 = fv >> 16;
    uint32_t fx = (uint32_t(fu) >> 8) & 255, fy = (uint32_t(fv) >> 8) & 255;
    int x1 = x0 + 1, y1 = y0 + 1;
    x0 = std::clamp(x0, 0, t.width - 1);
    x1 = std::clamp(x1, 0, t.width - 1);
    y0 = std::clamp(y0, 0, t.height - 1);
    y1 = std::clamp(y1, 0, t.height - 1);
    const uint32_t* r0 = t.pixels.data() + size_t(y0) * t.width;
    const uint32_t* r1 = t.pixels.data() + size_t(y1) * t.width;
    uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
    if (a == b && a == c && a == d) return a;
    return Blend4(a, b, c, d, fx, fy);
}

// The same where the sample's four texels are known to be inside the texture.
inline uint32_t BilerpInside(const uint32_t* tp, int tw, int fu, int fv) {
    const uint32_t* r0 = tp + size_t(fv >> 16) * size_t(tw) + (fu >> 16);
    uint32_t a = r0[0], b = r0[1], c = r0[tw], d = r0[tw + 1];
    if (a == b && a == c && a == d) return a;
    return Blend4(a, b, c, d, (uint32_t(fu) >> 8) & 255, (uint32_t(fv) >> 8) & 255);
}

// The samples of a run whose 2x2 texels all lie inside the texture: [first, last) of the n
// samples from (fu, fv) stepped by (du, dv). The run is affine, so they are one stretch of it.
void InsideStretch(int fu, int fv, int du, int dv, int n, int tw, int th, int& first, int& last) {
    auto inside = [&](int k) {
        int64_t u = int64_t(fu) + int64_t(du) * k, v = int64_t(fv) + int64_t(dv) * k;
        return u >= 0 && (u >> 16) + 1 < tw && v >= 0 && (v >> 16) + 1 < th;
    };
    first = 0;
    last = n;
    while (first < n && !inside(first)) ++first;
    while (last > first && !inside(last - 1)) --last;
}

// A sample whose four texels lie in one flat block is that block's value.
inline uint32_t BilerpFlat(const uint32_t* tp, int tw, const uint32_t* blocks, size_t bw, int fu, int fv) {
    int tx = fu >> 16, ty = fv >> 16;
    const int k = FlatBlocks::kShift, last = (1 << k) - 1;
    if ((tx & last) != last && (ty & last) != last) {
        uint32_t s = blocks[size_t(ty >> k) * bw + size_t(tx >> k)];
        if (s != FlatBlocks::kMixed) return s;
    }
    return BilerpInside(tp, tw, fu, fv);
}

// One colour over pixels [x0, x0 + n) of the row, as the pixel-by-pixel blend gives it.
inline void PutRun(uint32_t* row, int x0, int n, uint32_t s) {
    if ((s >> 24) == 255) std::fill_n(row + x0, n, s);
    else if (s >> 24) OverRun(row + x0, n, s);
}

// The value all the texels under a sample hold, from a texture's flat blocks, or kMixed: the
// texel at (tx, ty), and when Smoothed the ones right of and below it too (inside the texture).
template <bool Smoothed>
inline uint32_t FlatUnder(const uint32_t* blocks, size_t bw, int tx, int ty) {
    const int k = FlatBlocks::kShift;
    size_t bx = size_t(tx >> k), by = size_t(ty >> k);
    uint32_t s = blocks[by * bw + bx];
    if constexpr (Smoothed) {
        const int last = (1 << k) - 1;
        bool right = (tx & last) == last, down = (ty & last) == last;
        if ((right || down) && s != FlatBlocks::kMixed) {
            if (right && blocks[by * bw + bx + 1] != s) return FlatBlocks::kMixed;
            if (down && blocks[(by + 1) * bw + bx] != s) return FlatBlocks::kMixed;
            if (right && down && blocks[(by + 1) * bw + bx + 1] != s) return FlatBlocks::kMixed;
        }
    }
    return s;
}

// 1 / |d| for StepsInside, worked out once a row (a division every cell cost more than the
// cell's pixels where a texture is drawn enlarged).
inline double InverseStep(int d) { return d != 0 ? 1.0 / std::fabs(double(d)) : 0.0; }

// How many of the samples f, f + d, f + 2d, ... (16.16; at most `most`, the first one's texel
// inside [lo, hi]) keep their texel inside [lo, hi]: the count stepping them one by one gives,
// from an estimate in floating point (inv: InverseStep(d)) that is put right in integers.
inline int StepsInside(int f, int d, double inv, int lo, int hi, int most) {
    int64_t last = int64_t(f) + int64_t(d) * (most - 1);
    if ((last >> 16) >= lo && (last >> 16) <= hi) return most;  // always so when d is 0
    int64_t room = d > 0 ? (int64_t(hi + 1) << 16) - 1 - f : int64_t(f) - (int64_t(lo) << 16);
    int64_t step = d > 0 ? d : -int64_t(d);
    auto q = int64_t(double(room) * inv);
    while (q > 0 && q * step > room) --q;
    while ((q + 1) * step <= room) ++q;
    return int(q + 1);
}

// The texels along one axis that a sample's flat-block value holds for, around texel t: a block's
// texels, or when Smoothed (the sample reads t and t + 1) a block's first seven texels or the
// pair across its last.
template <bool Smoothed>
inline void Cell(int t, int& lo, int& hi) {
    const int side = 1 << FlatBlocks::kShift;
    lo = t & ~(side - 1);
    hi = lo + side - 1;
    if constexpr (Smoothed) {
        if (t == hi) lo = hi;
        else hi -= 1;
    }
}

// A sample put over a pixel: a clear one leaves it as it is, tinted or not.
template <bool Tinted>
inline void PutOver(uint32_t& px, uint32_t s, uint32_t tint) {
    if ((s >> 24) == 0) return;
    if constexpr (Tinted) s = Mul(s, tint);
    px = Over(s, px);
}

#if defined(__SSE2__)
// Four smoothed samples stepped from (fu, fv), each as Blend4 gives it: every pixel's four texels
// gathered and summed with its weights in its channels' 16-bit lanes (four equal texels sum to
// 256 times the texel, so they need no look of their own). Weights and texels are put together
// in registers: written to memory a lane at a time, their wide reads would wait for the writes.
inline __m128i Bilerp4(const uint32_t* tp, int tw, int fu, int fv, int du, int dv) {
    const uint32_t* r[4];
    for (int j = 0; j < 4; ++j) r[j] = tp + size_t((fv + j * dv) >> 16) * size_t(tw) + ((fu + j * du) >> 16);
    auto gather = [&](int at) { return _mm_set_epi32(int(r[3][at]), int(r[2][at]), int(r[1][at]), int(r[0][at])); };
    __m128i t[4] = {gather(0), gather(1), gather(tw), gather(tw + 1)};
    __m128i same = _mm_and_si128(_mm_cmpeq_epi32(t[0], t[1]),
                                 _mm_and_si128(_mm_cmpeq_epi32(t[0], t[2]), _mm_cmpeq_epi32(t[0], t[3])));
    if (_mm_movemask_epi8(same) == 0xFFFF) return t[0];
    // The fractions of the four pixels in 16-bit lanes 0-3 (and again in 4-7).
    const __m128i lowByte = _mm_set1_epi32(255);
    __m128i us = _mm_add_epi32(_mm_set1_epi32(fu), _mm_set_epi32(3 * du, 2 * du, du, 0));
    __m128i vs = _mm_add_epi32(_mm_set1_epi32(fv), _mm_set_epi32(3 * dv, 2 * dv, dv, 0));
    __m128i fx32 = _mm_and_si128(_mm_srli_epi32(us, 8), lowByte), fy32 = _mm_and_si128(_mm_srli_epi32(vs, 8), lowByte);
    __m128i fx = _mm_packs_epi32(fx32, fx32), fy = _mm_packs_epi32(fy32, fy32);
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i gx = _mm_sub_epi16(k256, fx), gy = _mm_sub_epi16(k256, fy);
    // (256 - fx)(256 - fy) reaches 65536: its high half joins the low one.
    __m128i w00 = _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(gx, gy), 8), _mm_srli_epi16(_mm_mullo_epi16(gx, gy), 8));
    __m128i w10 = _mm_srli_epi16(_mm_mullo_epi16(fx, gy), 8), w01 = _mm_srli_epi16(_mm_mullo_epi16(gx, fy), 8);
    __m128i w11 = _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(k256, w00), w10), w01);
    const __m128i w[4] = {w00, w10, w01, w11};
    const __m128i zero = _mm_setzero_si128();
    __m128i half[2];
    for (int p = 0; p < 2; ++p) {
        __m128i sum = zero;
        for (int k = 0; k < 4; ++k) {
            // Pixel 2p's weight in lanes 0-3, pixel 2p + 1's in lanes 4-7.
            __m128i pair = _mm_unpacklo_epi16(w[k], w[k]);
            pair = p == 0 ? _mm_unpacklo_epi32(pair, pair) : _mm_unpackhi_epi32(pair, pair);
            __m128i c = p == 0 ? _mm_unpacklo_epi8(t[k], zero) : _mm_unpackhi_epi8(t[k], zero);
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(c, pair));
        }
        half[p] = _mm_srli_epi16(sum, 8);
    }
    return _mm_packus_epi16(half[0], half[1]);
}

// Mul for four colours by one tint given in 16-bit lanes (twice).
inline __m128i Mul4(__m128i s, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(255);
    auto mul = [&](__m128i c) { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, tint16), round), 8); };
    return _mm_packus_epi16(mul(_mm_unpacklo_epi8(s, zero)), mul(_mm_unpackhi_epi8(s, zero)));
}

// Over for four colours, each with its own alpha (a clear one leaves its pixel as it was).
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    __m128i a32 = _mm_srli_epi32(s, 24);
    s = _mm_andnot_si128(_mm_cmpeq_epi32(a32, zero), s);
    __m128i a16 = _mm_packs_epi32(a32, a32);
    a16 = _mm_unpacklo_epi16(a16, a16);
    __m128i invLo = _mm_sub_epi16(full, _mm_unpacklo_epi32(a16, a16));
    __m128i invHi = _mm_sub_epi16(full, _mm_unpackhi_epi32(a16, a16));
    auto scale = [&](__m128i c, __m128i inv) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, inv), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    __m128i rest = _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero), invLo), scale(_mm_unpackhi_epi8(d, zero), invHi));
    return _mm_add_epi8(s, rest);
}
#endif

// Pixels [x, x + n) of a row whose smoothed samples all lie inside the texture, stepped from
// (fu, fv), which it leaves past them; four at a time where the processor has SSE2, each the
// value the sample-by-sample path gives.
template <bool Tinted>
void SmoothRun(uint32_t* row, int x, int n, int& fu, int& fv, int du, int dv, const uint32_t* tp, int tw,
               uint32_t tint) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), zero);
    for (; j + 4 <= n; j += 4, fu += 4 * du, fv += 4 * dv) {
        __m128i s = Bilerp4(tp, tw, fu, fv, du, dv);
        __m128i a32 = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, zero)) == 0xFFFF) continue;
        if constexpr (Tinted) s = Mul4(s, tint16);
        auto* p = reinterpret_cast<__m128i*>(row + x + j);
        bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(255))) == 0xFFFF;
        _mm_storeu_si128(p, opaque ? s : Over4(s, _mm_loadu_si128(p)));
    }
#endif
    for (; j < n; ++j, fu += du, fv += dv) PutOver<Tinted>(row[x + j], BilerpInside(tp, tw, fu, fv), tint);
}

// A row stepping along the texture's u axis: the cells after [.., hi] whose samples read blocks
// of the same value (or mixed ones, after a mixed one) join it, up to texel `last`. A cell on from
// there costs a look at its blocks instead of a count of steps.
template <bool Smoothed>
inline void WidenAlongU(const uint32_t* blocks, size_t bw, int ty, uint32_t s, int last, int& hi) {
    int lo = 0;
    while (hi < last && FlatUnder<Smoothed>(blocks, bw, hi + 1, ty) == s) Cell<Smoothed>(hi + 1, lo, hi);
}

// Walking a row's cells pays where it steps less than 3/4 of a texel a pixel (its samples stay on
// a block's cell for ten pixels or more), and at any step forward along the texture's u axis,
// where the cells of one value join (WidenAlongU); elsewhere looking at each pixel's block costs
// less.
inline bool WalkCells(int du, int dv) { return (dv == 0 && du > 0) || std::abs(du) + std::abs(dv) <= (3 << 16) / 4; }

// Pixels [x, xe) of a row whose samples all lie inside the texture, read through its flat blocks
// a cell at a time (the samples whose texels share the blocks they read): the samples over
// blocks of one value go as one run, the m others from x through mixed(x, m, fu, fv), which
// steps (fu, fv) past them.
template <bool Smoothed, bool Tinted, class Mixed>
void FlatWalk(uint32_t* row, int x, int xe, int& fu, int& fv, int du, int dv, const FlatBlocks& flat, uint32_t tint,
              const Mixed& mixed) {
    const uint32_t* blocks = flat.value.data();
    const size_t bw = size_t(flat.width);
    const double invU = InverseStep(du), invV = InverseStep(dv);
    int runStart = x;
    uint32_t runValue = FlatBlocks::kMixed;
    auto flush = [&] {
        if (runValue == FlatBlocks::kMixed || runStart >= x) return;
        uint32_t s = runValue;
        if constexpr (Tinted) s = Mul(s, tint);
        PutRun(row, runStart, x - runStart, s);
    };
    // The texel of the row's last sample (inside the texture, as every sample is).
    const int uEnd = int((int64_t(fu) + int64_t(du) * (xe - x - 1)) >> 16);
    while (x < xe) {
        int tx = fu >> 16, ty = fv >> 16, ulo, uhi, vlo, vhi;
        Cell<Smoothed>(tx, ulo, uhi);
        Cell<Smoothed>(ty, vlo, vhi);
        uint32_t s = FlatUnder<Smoothed>(blocks, bw, tx, ty);
        if (dv == 0 && du > 0) WidenAlongU<Smoothed>(blocks, bw, ty, s, uEnd, uhi);
        // The two counts on their own, not one given the other: their sums do not wait on each other.
        int m = std::min(StepsInside(fu, du, invU, ulo, uhi, xe - x), StepsInside(fv, dv, invV, vlo, vhi, xe - x));
        if (s != runValue) {
            flush();
            runStart = x;
            runValue = s;
        }
        if (s == FlatBlocks::kMixed) {
            mixed(x, m, fu, fv);
            x += m;
            continue;
        }
        x += m;
        fu += du * m;
        fv += dv * m;
    }
    flush();
}

// A run of smoothed samples over the row: the edge samples clamped to the texture, the ones
// inside read without clamping. Unmasked, the samples inside one flat block go in one stretch.
template <bool Tinted, bool Unmasked, class Masked>
void BilinearRun(uint32_t* row, int x0, int x1, int fu, int fv, int du, int dv, const Texture2D& t,
                 const FlatBlocks* flat, uint32_t tint, const Masked& masked) {
    int first = 0, last = 0;
    InsideStretch(fu, fv, du, dv, x1 - x0, t.width, t.height, first, last);
    const uint32_t* tp = t.pixels.data();
    auto put = [&](int x, uint32_t s) { PutOver<Tinted>(row[x], s, tint); };
    int x = x0;
    for (; x < x0 + first; ++x, fu += du, fv += dv)
        if (!masked(x)) put(x, Bilerp(t, fu, fv));
    if (flat && Unmasked && WalkCells(du, dv)) {
        auto mixed = [&](int from, int m, int& u, int& v) {
            SmoothRun<Tinted>(row, from, m, u, v, du, dv, tp, t.width, tint);
        };
        FlatWalk<true, Tinted>(row, x, x0 + last, fu, fv, du, dv, *flat, tint, mixed);
        x = x0 + last;
    } else if (flat) {
        const uint32_t* blocks = flat->value.data();
        const size_t bw = size_t(flat->width);
        for (; x < x0 + last; ++x, fu += du, fv += dv)
            if (!masked(x)) put(x, BilerpFlat(tp, t.width, blocks, bw, fu, fv));
    } else if (Unmasked) {
        SmoothRun<Tinted>(row, x, x0 + last - x, fu, fv, du, dv, tp, t.width, tint);
        x = x0 + last;
    }
    for (; x < x0 + last; ++x, fu += du, fv += dv)
        if (!masked(x)) put(x, BilerpInside(tp, t.width, fu, fv));
    for (; x < x1; ++x, fu += du, fv += dv)
        if (!masked(x)) put(x, Bilerp(t, fu, fv));
}

}  // namespace

void OverCopy(const uint32_t* from, uint32_t* to, int n, uint32_t s) {
    if (n <= 0) return;
    if ((s >> 24) == 255) std::fill_n(to, n, s);
    else if (s >> 24) OverRunFrom(from, to, n, s);
    else if (from != to) std::memmove(to, from, size_t(n) * sizeof(uint32_t));
}

uint32_t PremultiplyColor(const Color& c) {
    float a = Clamp01(c.a);
    auto q = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
    return q(c.r * a) | (q(c.g * a) << 8) | (q(c.b * a) << 16) | (q(a) << 24);
}

uint32_t PremultiplyTexel(uint32_t t) {
    uint32_t a = t >> 24;
    if (a == 255) return t;
    if (a == 0) return 0;
    uint32_t r = ((t & 255) * a + 127) / 255, g = (((t >> 8) & 255) * a + 127) / 255,
             b = (((t >> 16) & 255) * a + 127) / 255;
    return r | (g << 8) | (b << 16) | (a << 24);
}

namespace {
// dst's texels inside `rect` as the average of the 2x2 texels of src above each.
void Halve(const Texture2D& src, Texture2D& dst, TexelRect rect) {
    for (int y = rect.y0; y < rect.y1; ++y) {
        const uint32_t* r0 = src.pixels.data() + size_t(std::min(2 * y, src.height - 1)) * src.width;
        const uint32_t* r1 = src.pixels.data() + size_t(std::min(2 * y + 1, src.height - 1)) * src.width;
        uint32_t* out = dst.pixels.data() + size_t(y) * dst.width;
        for (int x = rect.x0; x < rect.x1; ++x) {
            int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
            uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            if (a == b && a == c && a == d) {
                out[x] = a;
                continue;
            }
            uint32_t rb =
                ((a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu) + 0x00020002u) >> 2;
            uint32_t ag = (((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                           ((d >> 8) & 0x00FF00FFu) + 0x00020002u) >>
                          2;
            out[x] = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
        }
    }
}
}  // namespace

int MipChain::maxLevel() const {
    if (levels.empty() && !source) return 0;
    const Texture2D& base = source ? *source : levels[0];
    int k = 0;
    for (int m = std::max(base.width, base.height); m > 1; m >>= 1) ++k;
    return k;
}

const Texture2D& MipChain::Level(int k) {
    if (levels.empty()) levels.resize(1);
    k = std::clamp(k, 0, maxLevel());
    while (int(levels.size()) <= k) {
        const Texture2D& src = levels.size() == 1 && source ? *source : levels.back();
        Texture2D dst;
        dst.width = std::max(1, src.width / 2);
        dst.height = std::max(1, src.height / 2);
        dst.bilinear = src.bilinear;
        if (filled_) {
            dst.pixels.assign(size_t(dst.width) * dst.height, filledValue_);  // what halving would give
        } else {
            dst.pixels.resize(size_t(dst.width) * dst.height);
            Halve(src, dst, {0, 0, dst.width, dst.height});
        }
        levels.push_back(std::move(dst));
    }
    return k == 0 && source ? *source : levels[size_t(k)];
}

namespace {
// The blocks of `flat` over the texels of `t` inside `r`.
void FindFlat(const Texture2D& t, FlatBlocks& flat, TexelRect r) {
    const int k = FlatBlocks::kShift, side = 1 << k;
    for (int by = r.y0 >> k; by < flat.height && by << k < r.y1; ++by)
        for (int bx = r.x0 >> k; bx < flat.width && bx << k < r.x1; ++bx) {
            int x0 = bx << k, x1 = std::min(t.width, x0 + side), y0 = by << k, y1 = std::min(t.height, y0 + side);
            uint32_t v = t.pixels[size_t(y0) * t.width + x0];
            for (int y = y0; y < y1 && v != FlatBlocks::kMixed; ++y) {
                const uint32_t* row = t.pixels.data() + size_t(y) * t.width;
                for (int x = x0; x < x1; ++x)
                    if (row[x] != v) {
                        v = FlatBlocks::kMixed;
                        break;
                    }
            }
            flat.value[size_t(by) * flat.width + bx] = v;
        }
}
}  // namespace

const FlatBlocks& MipChain::Flat() {
    const Texture2D& base = Level(0);
    const int k = FlatBlocks::kShift;
    int w = (base.width + (1 << k) - 1) >> k, h = (base.height + (1 << k) - 1) >> k;
    bool readable = base.pixels.size() == size_t(base.width) * size_t(base.height);
    if (flatStale_ || flat_.width != w || flat_.height != h || !readable) {
        // Every block mixed (its texels read) until FindFlatRows has looked at it.
        flat_.width = w;
        flat_.height = h;
        const bool known = readable && filled_ && filledValue_ != FlatBlocks::kMixed;
        flat_.value.assign(size_t(w) * h, known ? filledValue_ : FlatBlocks::kMixed);
        flatChanged_ = readable && !known ? TexelRect{0, 0, base.width, base.height} : TexelRect{};
        flatStale_ = !readable;
    }
    return flat_;
}

void MipChain::FindFlatRows(int blockRows) {
    const FlatBlocks& flat = Flat();
    if (flatChanged_.empty()) return;
    const int k = FlatBlocks::kShift;
    TexelRect r = flatChanged_;
    int y1 = std::min(r.y1, ((r.y0 >> k) + blockRows) << k);
    FindFlat(Level(0), flat_, {r.x0, r.y0, r.x1, y1});
    flatChanged_.y0 = y1;
    if (flatChanged_.y0 >= flatChanged_.y1 || flat.height == 0) flatChanged_ = {};
}

void MipChain::Update(TexelRect r) {
    filled_ = false;
    if (!flatStale_ && !flat_.value.empty()) {
        // The blocks that changed are mixed until looked at again.
        const int k = FlatBlocks::kShift;
        for (int by = std::max(0, r.y0 >> k); by < flat_.height && by << k < r.y1; ++by)
            for (int bx = std::max(0, r.x0 >> k); bx < flat_.width && bx << k < r.x1; ++bx)
                flat_.value[size_t(by) * flat_.width + bx] = FlatBlocks::kMixed;
        flatChanged_.Add(r);
    }
    for (size_t k = 1; k < levels.size() && !r.empty(); ++k) {
        const Texture2D& src = k == 1 && source ? *source : levels[k - 1];
        Texture2D& dst = levels[k];
        // A texel of this level reads texels 2x and 2x+1 of the one above (clamped at the edge).
        r = {r.x0 / 2, r.y0 / 2, std::min(dst.width, (r.x1 + 1) / 2), std::min(dst.height, (r.y1 + 1) / 2)};
        Halve(src, dst, r);
    }
}

void Rasterizer::Begin(uint32_t* pixels, int width, int height) {
    px_ = pixels;
    w_ = width;
    h_ = height;
    SetBounds(0, 0, w_, h_);
    // The mask is made by the first masked draw (MaskTriangle): a frame without one, as the first
    // frame usually is, does not pay for a frame-sized buffer.
    if (!mask_.empty() && mask_.size() != size_t(w_) * h_) {
        std::vector<uint8_t>().swap(mask_);
        maskUsed_ = false;
    }
}

void Rasterizer::Clear(uint32_t c) {
    c |= 0xFF000000u;
    if (bx0_ == 0 && bx1_ == w_) {
        std::fill(px_ + size_t(by0_) * w_, px_ + size_t(by1_) * w_, c);
        return;
    }
    for (int y = by0_; y < by1_; ++y) std::fill(px_ + size_t(y) * w_ + bx0_, px_ + size_t(y) * w_ + bx1_, c);
}

void Rasterizer::SetBounds(int x0, int y0, int x1, int y1) {
    bx0_ = std::clamp(x0, 0, w_);
    by0_ = std::clamp(y0, 0, h_);
    bx1_ = std::clamp(x1, bx0_, w_);
    by1_ = std::clamp(y1, by0_, h_);
    ResetClip();
}

void Rasterizer::SetClip(int x0, int y0, int x1, int y1) {
    cx0_ = std::clamp(x0, bx0_, bx1_);
    cy0_ = std::clamp(y0, by0_, by1_);
    cx1_ = std::clamp(x1, cx0_, bx1_);
    cy1_ = std::clamp(y1, cy0_, by1_);
}
void Rasterizer::ResetClip() {
    cx0_ = bx0_;
    cy0_ = by0_;
    cx1_ = bx1_;
    cy1_ = by1_;
}

void Rasterizer::ClearMask() {
    // Marks are made inside the bounds only.
    if (maskUsed_)
        for (int y = by0_; y < by1_; ++y) std::fill_n(mask_.data() + size_t(y) * w_ + bx0_, bx1_ - bx0_, uint8_t(0));
    maskUsed_ = false;
}

namespace {
// A span's texel coordinate at pixel x0 in 16.16, stepped from the start of the row (where the
// row's coordinates were computed) so that a pixel reads the same texel whatever clip cut the row.
inline int FixedAt(float start, int step, int fromX, int x0) {
    return int(int64_t(start * 65536.0f) + int64_t(step) * (x0 - fromX));
}
}  // namespace

template <bool Textured, bool Bilinear, bool Tinted, int MaskMode>
void Rasterizer::Span(int y, int x0, int x1, int xs, float u, float v, float dudx, float dvdx, const RPaint& p) {
    uint32_t* row = px_ + size_t(y) * w_;
    const uint8_t* mrow = MaskMode != 0 ? mask_.data() + size_t(y) * w_ : nullptr;  // masked draws only
    auto masked = [&](int x) {
        if constexpr (MaskMode == 1) return mrow[x] == 0;
        else if constexpr (MaskMode == 2) return mrow[x] != 0;
        else return false;
    };
    if constexpr (!Textured) {
        uint32_t c = p.color;
        if (MaskMode == 0 && (c >> 24) == 255) {
            std::fill(row + x0, row + x1, c);
            return;
        }
        if ((c >> 24) == 0) return;
        if constexpr (MaskMode == 0) {
            OverRun(row + x0, x1 - x0, c);
            return;
        }
        for (int x = x0; x < x1; ++x)
            if (!masked(x)) row[x] = Over(c, row[x]);
    } else {
        const Texture2D& t = *p.tex;
        if constexpr (Bilinear) {
            int du = int(dudx * 65536.0f), dv = int(dvdx * 65536.0f);
            int fu = FixedAt(u - 0.5f, du, xs, x0), fv = FixedAt(v - 0.5f, dv, xs, x0);
            BilinearRun<Tinted, MaskMode == 0>(row, x0, x1, fu, fv, du, dv, t, flat_, p.color, masked);
        } else {
            int du = int(dudx * 65536.0f), dv = int(dvdx * 65536.0f);
            int fu = FixedAt(u, du, xs, x0), fv = FixedAt(v, dv, xs, x0);
            const uint32_t* tp = t.pixels.data();
            int tw = t.width, th = t.height;
            // Affine along the span: if the texels of both ends are inside the texture, every one is.
            int64_t ue = int64_t(fu) + int64_t(du) * (x1 - 1 - x0), ve = int64_t(fv) + int64_t(dv) * (x1 - 1 - x0);
            bool inside = std::min<int64_t>(fu, ue) >= 0 && (std::max<int64_t>(fu, ue) >> 16) < tw &&
                          std::min<int64_t>(fv, ve) >= 0 && (std::max<int64_t>(fv, ve) >> 16) < th;
            auto put = [&](int x, uint32_t s) {
                if constexpr (Tinted) {
                    if ((s >> 24) == 0) return;  // clear, tinted or not
                    s = Mul(s, p.color);
                }
                if ((s >> 24) == 255) row[x] = s;
                else if (s >> 24) row[x] = Over(s, row[x]);
            };
            if (inside && flat_ && MaskMode == 0 && WalkCells(du, dv)) {
                auto mixed = [&](int from, int m, int& u, int& v) {
                    for (int x = from; x < from + m; ++x, u += du, v += dv)
                        put(x, tp[size_t(v >> 16) * tw + (u >> 16)]);
                };
                FlatWalk<false, Tinted>(row, x0, x1, fu, fv, du, dv, *flat_, p.color, mixed);
            } else if (inside && flat_) {
                const uint32_t* blocks = flat_->value.data();
                const size_t bw = size_t(flat_->width);
                const int k = FlatBlocks::kShift;
                for (int x = x0; x < x1; ++x, fu += du, fv += dv) {
                    if (masked(x)) continue;
                    int tx = fu >> 16, ty = fv >> 16;
                    uint32_t s = blocks[size_t(ty >> k) * bw + size_t(tx >> k)];
                    put(x, s != FlatBlocks::kMixed ? s : tp[size_t(ty) * tw + tx]);
                }
            } else if (inside) {
                for (int x = x0; x < x1; ++x, fu += du, fv += dv)
                    if (!masked(x)) put(x, tp[size_t(fv >> 16) * tw + (fu >> 16)]);
            } else {
                for (int x = x0; x < x1; ++x, fu += du, fv += dv) {
                    if (masked(x)) continue;
                    int tx = std::clamp(fu >> 16, 0, tw - 1), ty = std::clamp(fv >> 16, 0, th - 1);
                    put(x, tp[size_t(ty) * tw + tx]);
                }
            }
        }
    }
}

// Walks the rows of a triangle and hands each covered run of pixel centres to fn(y, x0, x1, xs, u, v):
// the run [x0, x1) inside the clip of the row that starts at xs, with the texel coordinates at xs.
struct TriSetup {
    RVert v[3];
    float dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    bool ok = false;
    TriSetup(const RVert& a, const RVert& b, const RVert& c) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        if (v[1].y < v[0].y) std::swap(v[0], v[1]);
        if (v[2].y < v[1].y) std::swap(v[1], v[2]);
        if (v[1].y < v[0].y) std::swap(v[0], v[1]);
        float x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y, x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
        float area = x1 * y2 - x2 * y1;
        if (!(std::fabs(area) > 1e-9f) || !std::isfinite(area)) return;
        float u1 = v[1].u - v[0].u, u2 = v[2].u - v[0].u, w1 = v[1].v - v[0].v, w2 = v[2].v - v[0].v;
        dudx = (u1 * y2 - u2 * y1) / area;
        dudy = (u2 * x1 - u1 * x2) / area;
        dvdx = (w1 * y2 - w2 * y1) / area;
        dvdy = (w2 * x1 - w1 * x2) / area;
        ok = true;
    }
    template <class Fn>
    void Rows(int cx0, int cy0, int cx1, int cy1, Fn&& fn) const {
        if (!ok) return;
        if (!(v[0].y > -1e6f && v[2].y < 1e6f && std::fabs(v[0].x) < 1e6f && std::fabs(v[1].x) < 1e6f &&
              std::fabs(v[2].x) < 1e6f))
            return;  // far off screen or not a number: nothing sensible to draw
        int ys = std::max(cy0, Ceil(v[0].y - 0.5f));
        int ye = std::min(cy1, Ceil(v[2].y - 0.5f));
        float dyLong = v[2].y - v[0].y;
        float slopeLong = (v[2].x - v[0].x) / dyLong;
        float dyA = v[1].y - v[0].y, dyB = v[2].y - v[1].y;
        float slopeA = dyA > 0 ? (v[1].x - v[0].x) / dyA : 0;
        float slopeB = dyB > 0 ? (v[2].x - v[1].x) / dyB : 0;
        for (int y = ys; y < ye; ++y) {
            float py = float(y) + 0.5f;
            float xl = v[0].x + (py - v[0].y) * slopeLong;
            float xs = py < v[1].y ? v[0].x + (py - v[0].y) * slopeA : v[1].x + (py - v[1].y) * slopeB;
            if (xs < xl) std::swap(xs, xl);
            int start = Ceil(xl - 0.5f);
            int x0 = std::max(cx0, start);
            int x1 = std::min(cx1, Ceil(xs - 0.5f));
            if (x0 >= x1) continue;
            // The coordinates at the row's own first pixel, clipped or not.
            float px = float(start) + 0.5f;
            float u = v[0].u + dudx * (px - v[0].x) + dudy * (py - v[0].y);
            float w = v[0].v + dvdx * (px - v[0].x) + dvdy * (py - v[0].y);
            fn(y, x0, x1, start, u, w);
        }
    }
};

template <bool Textured, bool Bilinear, bool Tinted, int MaskMode>
void Rasterizer::Fill(const TriSetup& t, float uScale, float vScale, float dudx, float dvdx, const RPaint& p) {
    t.Rows(cx0_, cy0_, cx1_, cy1_, [&](int y, int x0, int x1, int xs, float u, float v) {
        Span<Textured, Bilinear, Tinted, MaskMode>(y, x0, x1, xs, u * uScale, v * vScale, dudx, dvdx, p);
    });
}

Rasterizer::FillFn Rasterizer::PickFill(const RPaint& p, bool bilinear) {
    bool tinted = p.color != 0xFFFFFFFFu;
    int m = p.mask == RPaint::Inside ? 1 : (p.mask == RPaint::Outside ? 2 : 0);
#define CB_PICK(M)                                                                                                  \
    if (!p.tex) return &Rasterizer::Fill<false, false, false, M>;                                                   \
    if (bilinear) return tinted ? &Rasterizer::Fill<true, true, true, M> : &Rasterizer::Fill<true, true, false, M>; \
    return tinted ? &Rasterizer::Fill<true, false, true, M> : &Rasterizer::Fill<true, false, false, M>;
    if (m == 0) {
        CB_PICK(0)
    } else if (m == 1) {
        CB_PICK(1)
    } else {
        CB_PICK(2)
    }
#undef CB_PICK
}

void Rasterizer::Triangle(const RVert& a, const RVert& b, const RVert& c, const RPaint& p) {
    if (!px_) return;
    if (p.tex && (p.tex->width <= 0 || p.tex->height <= 0 || p.tex->pixels.empty())) return;
    if (p.mask != RPaint::NoMask && !maskUsed_) {
        if (p.mask == RPaint::Inside) return;  // no mask anywhere: nothing is inside one
        RPaint q = p;
        q.mask = RPaint::NoMask;
        Triangle(a, b, c, q);
        return;
    }
    if (!RowsInBounds(a, b, c)) return;
    TriSetup t(a, b, c);
    if (!t.ok) return;
    ++triangles;
    // Texels per pixel below one: the texture is enlarged, smooth it. Two or more along either
    // screen axis: read a halved level for each doubling along the longer one (as graphics
    // hardware picks its level), which keeps the texels near each other in memory and does not
    // shimmer where a thin area squeezes its texture.
    float texelsPerPixel = std::fabs(t.dudx * t.dvdy - t.dudy * t.dvdx);
    float stretch2 = std::max(t.dudx * t.dudx + t.dvdx * t.dvdx, t.dudy * t.dudy + t.dvdy * t.dvdy);
    bool bilinear = p.tex && p.bilinear && texelsPerPixel < 0.9f;
    const RPaint* use = &p;
    RPaint reduced;
    float uScale = 1, vScale = 1;
    if (p.mips && stretch2 >= 4.0f) {
        int k = 0;
        for (float r = stretch2; r >= 4.0f && k < 12; r *= 0.25f) ++k;  // a level halves the stretch
        reduced = p;
        reduced.tex = &p.mips->Level(k);
        uScale = float(reduced.tex->width) / float(p.tex->width);
        vScale = float(reduced.tex->height) / float(p.tex->height);
        use = &reduced;
    }
    float dudx = t.dudx * uScale, dvdx = t.dvdx * vScale;
    flat_ = use == &p && p.mips ? &p.mips->Flat() : nullptr;
    (this->*PickFill(*use, bilinear))(t, uScale, vScale, dudx, dvdx, *use);
    flat_ = nullptr;
}

bool Rasterizer::RowsInBounds(const RVert& a, const RVert& b, const RVert& c) const {
    // Rows [ceil(top - 0.5), ceil(bottom - 0.5)): none inside the bounds, nothing to set up (a
    // strip of a redraw passes over most of a mesh).
    float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    return bottom - 0.5f > float(by0_) && !(top - 0.5f > float(by1_ - 1));
}

void Rasterizer::Triangles(const RVert* v, int n, const int* idx, uint32_t indexCount, const RPaint& p) {
    if (!px_) return;
    // One colour where no mask applies: a flat paint, or a texture all of one value, which every
    // sample reads (smoothed or not, at any level) and a tint multiplies as it would each texel.
    bool unmasked = p.mask == RPaint::NoMask || (p.mask == RPaint::Outside && !maskUsed_);
    uint32_t value = 0;
    bool oneColour = unmasked && (!p.tex || (p.mips && p.mips->OneValue(value) && !p.tex->pixels.empty() &&
                                             p.tex->width > 0 && p.tex->height > 0));
    if (oneColour && indexCount >= 6) {
        uint32_t color = !p.tex ? p.color : (p.color == 0xFFFFFFFFu ? value : Mul(value, p.color));
        FlatTriangles(v, n, idx, indexCount, color);
        return;
    }
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        int a = idx[k], b = idx[k + 1], d = idx[k + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        Triangle(v[a], v[b], v[d], p);
    }
}

void Rasterizer::FlatTriangles(const RVert* v, int n, const int* idx, uint32_t indexCount, uint32_t color) {
    const int rows = cy1_ - cy0_;
    if (rows <= 0) return;
    // A row's run grows while the next triangle's run on it starts where it ends (or ends where
    // it starts); any other is put on its own. Every pixel gets the colour once for each run that
    // holds it, as triangle by triangle.
    runStart_.assign(size_t(rows), 0);
    runEnd_.assign(size_t(rows), 0);
    int* start = runStart_.data() - cy0_;
    int* end = runEnd_.data() - cy0_;
    auto put = [&](int y, int x0, int x1) {
        uint32_t* row = px_ + size_t(y) * w_;
        if ((color >> 24) == 255) std::fill(row + x0, row + x1, color);
        else OverRun(row + x0, x1 - x0, color);
    };
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        int a = idx[k], b = idx[k + 1], d = idx[k + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        if (!RowsInBounds(v[a], v[b], v[d])) continue;
        TriSetup t(v[a], v[b], v[d]);
        if (!t.ok) continue;
        ++triangles;
        if ((color >> 24) == 0) continue;
        t.Rows(cx0_, cy0_, cx1_, cy1_, [&](int y, int x0, int x1, int, float, float) {
            int &s = start[y], &e = end[y];
            if (s == e) {
                s = x0;
                e = x1;
            } else if (x0 == e) {
                e = x1;
            } else if (x1 == s) {
                s = x0;
            } else {
                put(y, s, e);
                s = x0;
                e = x1;
            }
        });
    }
    for (int y = cy0_; y < cy1_; ++y)
        if (start[y] < end[y]) put(y, start[y], end[y]);
}

void Rasterizer::MaskTriangle(const RVert& a, const RVert& b, const RVert& c, const Texture2D* tex, int cutoff) {
    if (!px_) return;
    // In use whatever part of the frame is drawn (marks or none, a draw inside or outside the mask
    // comes out the same either way).
    if (mask_.size() != size_t(w_) * h_) mask_.assign(size_t(w_) * h_, 0);
    maskUsed_ = true;
    if (!(std::max({a.y, b.y, c.y}) - 0.5f > float(by0_)) || std::min({a.y, b.y, c.y}) - 0.5f > float(by1_ - 1)) return;
    TriSetup t(a, b, c);
    if (!t.ok) return;
    bool useTex = tex && tex->width > 0 && tex->height > 0 && !tex->pixels.empty();
    t.Rows(cx0_, cy0_, cx1_, cy1_, [&](int y, int x0, int x1, int xs, float u, float v) {
        uint8_t* m = mask_.data() + size_t(y) * w_;
        if (!useTex) {
            std::memset(m + x0, 1, size_t(x1 - x0));
            return;
        }
        // Stepped from the row's start, clipped or not, so a pixel reads the same texel either way.
        for (int x = xs; x < x0; ++x) {
            u += t.dudx;
            v += t.dvdx;
        }
        for (int x = x0; x < x1; ++x, u += t.dudx, v += t.dvdx) {
            int tx = std::clamp(int(u), 0, tex->width - 1), ty = std::clamp(int(v), 0, tex->height - 1);
            if (int(tex->pixels[size_t(ty) * tex->width + tx] >> 24) >= cutoff) m[x] = 1;
        }
    });
}

namespace {
// Coverage of one piece of the band: the distance from each pixel centre to the segment, softened
// over one pixel; a square (uncapped) end cuts the band at the end point instead.
template <bool SquareA, bool SquareB>
void CoverSegment(uint8_t* cover, int bw, int bx0, int by0, int x0, int x1, int y0, int y1, Vec2 a, Vec2 b, float hw,
                  int* rowMin, int* rowMax) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float inv = len2 > 1e-12f ? 1.0f / len2 : 0;
    float len = std::sqrt(len2), invLen = len > 0 ? 1.0f / len : 0;
    float outer = hw + 0.5f, outer2 = outer * outer;
    float inner = hw - 0.5f, inner2 = inner > 0 ? inner * inner : -1;
    for (int y = y0; y < y1; ++y) {
        uint8_t* crow = cover + size_t(y - by0) * bw - bx0;
        float ry = float(y) + 0.5f - a.y;
        int touchedMin = x1, touchedMax = x0 - 1;
        for (int x = x0; x < x1; ++x) {
            float rx = float(x) + 0.5f - a.x;
            float t = (rx * dx + ry * dy) * inv;
            float cov;
            if (SquareA && t < 0) {
                float along = -t * len;
                if (along > 0.5f) continue;
                float perp = std::fabs(rx * dy - ry * dx) * invLen;
                cov = std::min(Clamp01(outer - perp), 0.5f - along);
            } else if (SquareB && t > 1) {
                float along = (t - 1) * len;
                if (along > 0.5f) continue;
                float perp = std::fabs(rx * dy - ry * dx) * invLen;
                cov = std::min(Clamp01(outer - perp), 0.5f - along);
            } else {
                float tc = t < 0 ? 0 : (t > 1 ? 1 : t);
                float qx = rx - dx * tc, qy = ry - dy * tc;
                float d2 = qx * qx + qy * qy;
                if (d2 >= outer2) continue;
                cov = d2 <= inner2 ? 1.0f : outer - std::sqrt(d2);
            }
            uint8_t c8 = uint8_t(Clamp01(cov) * 255.0f + 0.5f);
            if (c8 > crow[x]) crow[x] = c8;
            touchedMin = std::min(touchedMin, x);
            touchedMax = x;
        }
        int r = y - by0;
        rowMin[r] = std::min(rowMin[r], touchedMin);
        rowMax[r] = std::max(rowMax[r], touchedMax);
    }
}
}  // namespace

namespace {
// One row of a piece's slab: each pixel's coverage from its distance to the piece, kept where it
// is more than the row's coverage so far; the touched pixels widen [touchedMin, touchedMax].
// Four pixels at a time where the processor has SSE2 (the row's last four reaching up to three
// bytes past it, which they leave as they were), with the same operations in the same order as
// one at a time, so the coverage is the same to the bit.
struct SlabRow {
    float ax, ry, dx, dy, inv, outer, outer2, inner2;

    void Cover(uint8_t* crow, int x0, int x1, int& touchedMin, int& touchedMax) const {
        int x = x0;
#if defined(__SSE2__)
        x = Cover4(crow, x0, x1, touchedMin, touchedMax);
#endif
        for (; x < x1; ++x) {
            float rx = float(x) + 0.5f - ax;
            float t = (rx * dx + ry * dy) * inv;
            float tc = t < 0 ? 0 : (t > 1 ? 1 : t);
            float qx = rx - dx * tc, qy = ry - dy * tc;
            float d2 = qx * qx + qy * qy;
            if (d2 >= outer2) continue;
            float cov = d2 <= inner2 ? 1.0f : outer - std::sqrt(d2);
            uint8_t c8 = uint8_t(Clamp01(cov) * 255.0f + 0.5f);
            if (c8 > crow[x]) crow[x] = c8;
            touchedMin = std::min(touchedMin, x);
            touchedMax = std::max(touchedMax, x);
        }
    }

#if defined(__SSE2__)
    // The row in fours from x0, the last one's lanes past x1 left alone; returns x1.
    int Cover4(uint8_t* crow, int x0, int x1, int& touchedMin, int& touchedMax) const {
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
        const __m128 vax = _mm_set1_ps(ax), vry = _mm_set1_ps(ry), vdx = _mm_set1_ps(dx), vdy = _mm_set1_ps(dy);
        const __m128 ryDy = _mm_set1_ps(ry * dy), vinv = _mm_set1_ps(inv), vouter = _mm_set1_ps(outer);
        const __m128 vouter2 = _mm_set1_ps(outer2), vinner2 = _mm_set1_ps(inner2), v255 = _mm_set1_ps(255.0f);
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
        int x = x0;
        for (; x < x1; x += 4) {
            __m128 px = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), lanes)), half);
            __m128 rx = _mm_sub_ps(px, vax);
            __m128 t = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(rx, vdx), ryDy), vinv);
            __m128 tc = _mm_min_ps(_mm_max_ps(t, zero), one);
            __m128 qx = _mm_sub_ps(rx, _mm_mul_ps(vdx, tc)), qy = _mm_sub_ps(vry, _mm_mul_ps(vdy, tc));
            __m128 d2 = _mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy));
            __m128 inRow = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(x1 - x)));
            __m128 near = _mm_and_ps(_mm_cmplt_ps(d2, vouter2), inRow);
            int touched = _mm_movemask_ps(near);
            if (!touched) continue;
            __m128 full = _mm_cmple_ps(d2, vinner2);
            if (touched == 15 && _mm_movemask_ps(full) == 15) {
                // Inside the band's solid middle: all four covered, no root to take.
                std::memset(crow + x, 255, 4);
                touchedMin = std::min(touchedMin, x);
                touchedMax = std::max(touchedMax, x + 3);
                continue;
            }
            __m128i c;
            if ((_mm_movemask_ps(full) & touched) == touched) {
                // Every touched lane in the band's solid middle (a slab's row of a few pixels):
                // 255 there, as a full lane gets on the way through the root.
                c = _mm_and_si128(_mm_set1_epi32(255), _mm_castps_si128(near));
            } else {
                __m128 cov = _mm_or_ps(_mm_and_ps(full, one), _mm_andnot_ps(full, _mm_sub_ps(vouter, _mm_sqrt_ps(d2))));
                cov = _mm_min_ps(_mm_max_ps(cov, zero), one);
                c = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cov, v255), half));
                c = _mm_and_si128(c, _mm_castps_si128(near));
            }
            c = _mm_packus_epi16(_mm_packs_epi32(c, c), c);
            uint32_t was = 0;
            std::memcpy(&was, crow + x, 4);
            uint32_t now = uint32_t(_mm_cvtsi128_si32(_mm_max_epu8(c, _mm_cvtsi32_si128(int(was)))));
            std::memcpy(crow + x, &now, 4);
            touchedMin = std::min(touchedMin, x + __builtin_ctz(unsigned(touched)));
            touchedMax = std::max(touchedMax, x + 31 - __builtin_clz(unsigned(touched)));
        }
        return x1;
    }
#endif
};

// The band's coverage from one piece, walked over the piece's own share of the band only: the
// pixels whose nearest point on the line lies on this piece (its slab, half a band either side),
// widened at each end by what the turn to the next piece leaves uncovered (a whole cap at a free
// end). Every covered pixel is reached by one or two pieces instead of the ~30 whose boxes
// overlap it when 0.75 px pieces each cover their own square; the coverage is the same.
void CoverSlab(uint8_t* cover, int bw, int bx0, int by0, int bx1, int by1, Vec2 a, Vec2 b, float hw, float extA,
               float extB, int* rowMin, int* rowMax) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float inv = len2 > 1e-12f ? 1.0f / len2 : 0;
    float len = std::sqrt(len2);
    float ux = 1, uy = 0;
    if (inv > 0) {
        ux = dx / len;
        uy = dy / len;
    } else {
        len = 0;
    }
    float outer = hw + 0.5f, outer2 = outer * outer;
    float inner = hw - 0.5f, inner2 = inner > 0 ? inner * inner : -1;
    const float eps = 0.01f;
    float lo = -extA - eps, hi = len + extB + eps, R = outer + eps;
    // The rectangle's corners bound its rows.
    float cys[4];
    for (int k = 0; k < 4; ++k) {
        float al = (k & 1) ? hi : lo, pe = (k & 2) ? R : -R;
        cys[k] = a.y + al * uy - pe * ux;
    }
    float ymin = std::min(std::min(cys[0], cys[1]), std::min(cys[2], cys[3]));
    float ymax = std::max(std::max(cys[0], cys[1]), std::max(cys[2], cys[3]));
    int y0 = std::max(by0, Ceil(ymin - 0.5f)), y1 = std::min(by1, Floor(ymax - 0.5f) + 1);
    // The slab's edges cross each row where these give (a piece is a pixel long or less, so a
    // row costs about what its few pixels do: no divisions in it). The slab reaches eps past
    // the piece's share, far more than the products round off.
    const bool acrossX = std::fabs(ux) > 1e-6f, acrossY = std::fabs(uy) > 1e-6f;
    const float invUx = acrossX ? 1.0f / ux : 0, invUy = acrossY ? 1.0f / uy : 0;
    for (int y = y0; y < y1; ++y) {
        float ry = float(y) + 0.5f - a.y;
        // along = rx*ux + ry*uy in [lo, hi]; perp = rx*uy - ry*ux in [-R, R]
        float rxl = -1e30f, rxr = 1e30f;
        if (acrossX) {
            float p = (lo - ry * uy) * invUx, q = (hi - ry * uy) * invUx;
            rxl = std::max(rxl, std::min(p, q));
            rxr = std::min(rxr, std::max(p, q));
        } else if (ry * uy < lo || ry * uy > hi) {
            continue;
        }
        if (acrossY) {
            float p = (ry * ux - R) * invUy, q = (ry * ux + R) * invUy;
            rxl = std::max(rxl, std::min(p, q));
            rxr = std::min(rxr, std::max(p, q));
        } else if (std::fabs(ry * ux) > R) {
            continue;
        }
        if (rxl > rxr) continue;
        int x0 = std::max(bx0, Ceil(a.x + rxl - 0.5f)), x1 = std::min(bx1, Floor(a.x + rxr - 0.5f) + 1);
        if (x0 >= x1) continue;
        uint8_t* crow = cover + size_t(y - by0) * bw - bx0;
        int r = y - by0;
        SlabRow row{a.x, ry, dx, dy, inv, outer, outer2, inner2};
        row.Cover(crow, x0, x1, rowMin[r], rowMax[r]);
    }
}

// A band's coverage over pixels [x, xe) of a row, put in the colour and cleared for the next
// band: four pixels at once where none is touched or, under an opaque colour, all are covered.
void PutCoverRow(uint32_t* row, uint8_t* crow, int x, int xe, uint32_t color) {
    const bool opaque = (color >> 24) == 255;
    while (x < xe) {
        uint32_t four = 0;
        if (x + 4 <= xe) std::memcpy(&four, crow + x, 4);
        if (x + 4 <= xe && (four == 0 || (opaque && four == 0xFFFFFFFFu))) {
            if (four) {
                std::fill_n(row + x, 4, color);
                std::memset(crow + x, 0, 4);
            }
            x += 4;
            continue;
        }
        uint32_t c = crow[x];
        if (c) {
            crow[x] = 0;
            if (c == 255 && opaque) row[x] = color;
            else row[x] = Over(Scale(color, c + (c >> 7)), row[x]);
        }
        ++x;
    }
}

// How far a piece's slab must reach past the joint to the next piece so that the wedge outside
// the turn is covered: the band's half width times the sine of the turn, all of it past a right
// angle or where a piece has no direction.
float JointReach(Vec2 a, Vec2 b, Vec2 c, float outer) {
    float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - b.x, y2 = c.y - b.y;
    float l1 = x1 * x1 + y1 * y1, l2 = x2 * x2 + y2 * y2;
    if (!(l1 > 1e-12f) || !(l2 > 1e-12f)) return outer;
    float inv = 1.0f / std::sqrt(l1 * l2);
    float cosT = (x1 * x2 + y1 * y2) * inv, sinT = std::fabs(x1 * y2 - y1 * x2) * inv;
    if (cosT <= 0) return outer;
    return std::min(outer, outer * sinT);
}
}  // namespace

void Rasterizer::Polyline(const Vec2* pts, int n, float hw, bool roundEnds, uint32_t color) {
    if (!px_ || n <= 0 || !(hw > 0) || hw > 1e5f || (color >> 24) == 0) return;
    float pad = hw + 1.0f;
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (int i = 1; i < n; ++i) {
        minx = std::min(minx, pts[i].x);
        maxx = std::max(maxx, pts[i].x);
        miny = std::min(miny, pts[i].y);
        maxy = std::max(maxy, pts[i].y);
    }
    if (!(minx > -1e6f && maxx < 1e6f && miny > -1e6f && maxy < 1e6f)) return;
    int bx0 = std::max(cx0_, Floor(minx - pad)), by0 = std::max(cy0_, Floor(miny - pad));
    int bx1 = std::min(cx1_, Ceil(maxx + pad) + 1), by1 = std::min(cy1_, Ceil(maxy + pad) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    int bw = bx1 - bx0, bh = by1 - by0;
    // The coverage buffer is all zeros between calls: only what a band touched is cleared after.
    // Three bytes past the last row: a row's last four pixels may reach them (and leave them).
    if (cover_.size() < size_t(bw) * bh + 3) cover_.resize(size_t(bw) * bh + 3, 0);
    rowMin_.assign(size_t(bh), bx1);
    rowMax_.assign(size_t(bh), bx0 - 1);
    uint8_t* cv = cover_.data();
    int* rmin = rowMin_.data();
    int* rmax = rowMax_.data();
    float outer = hw + 0.5f;
    // A square end: the end piece cuts the band at its point (the pieces next to it keep round
    // ends of their own).
    auto squarePiece = [&](Vec2 a, Vec2 b, bool squareA, bool squareB) {
        int x0 = std::max(bx0, Floor(std::min(a.x, b.x) - pad)), x1 = std::min(bx1, Ceil(std::max(a.x, b.x) + pad) + 1);
        int y0 = std::max(by0, Floor(std::min(a.y, b.y) - pad)), y1 = std::min(by1, Ceil(std::max(a.y, b.y) + pad) + 1);
        if (x0 >= x1 || y0 >= y1) return;
        if (squareA && squareB) CoverSegment<true, true>(cv, bw, bx0, by0, x0, x1, y0, y1, a, b, hw, rmin, rmax);
        else if (squareA) CoverSegment<true, false>(cv, bw, bx0, by0, x0, x1, y0, y1, a, b, hw, rmin, rmax);
        else CoverSegment<false, true>(cv, bw, bx0, by0, x0, x1, y0, y1, a, b, hw, rmin, rmax);
    };
    if (n == 1) CoverSlab(cv, bw, bx0, by0, bx1, by1, pts[0], pts[0], hw, outer, outer, rmin, rmax);
    // How far piece i's slab reaches past its second point: the whole cap next to a square end
    // (that piece keeps its round end at the joint) and at the line's end.
    auto reachOut = [&](int i) {
        bool square = !roundEnds && (i == 0 || i + 3 == n || i + 2 == n);
        return i + 2 < n && !square ? JointReach(pts[i], pts[i + 1], pts[i + 2], outer) : outer;
    };
    // A piece touches nothing farther than its slab's reach (at most a cap) and its half width
    // from its two points: the pieces away from the bounds (a strip of a redraw) are passed by.
    float far = 2 * outer + 2;
    for (int i = 0; i + 1 < n; ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        if (std::max(a.y, b.y) + far < float(by0) || std::min(a.y, b.y) - far > float(by1) ||
            std::max(a.x, b.x) + far < float(bx0) || std::min(a.x, b.x) - far > float(bx1))
            continue;
        bool squareA = !roundEnds && i == 0, squareB = !roundEnds && i + 2 == n;
        if (squareA || squareB) squarePiece(a, b, squareA, squareB);
        else CoverSlab(cv, bw, bx0, by0, bx1, by1, a, b, hw, i == 0 ? outer : reachOut(i - 1), reachOut(i), rmin, rmax);
    }
    for (int y = by0; y < by1; ++y) {
        int xs = rowMin_[size_t(y - by0)], xe = rowMax_[size_t(y - by0)];
        if (xs > xe) continue;
        uint8_t* crow = cv + size_t(y - by0) * bw - bx0;
        uint32_t* row = px_ + size_t(y) * w_;
        PutCoverRow(row, crow, xs, xe + 1, color);
    }
}

}  // namespace cb
