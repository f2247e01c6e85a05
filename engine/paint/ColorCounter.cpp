#include "engine/paint/ColorCounter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Texture.h"

namespace cb {

ColorCounter::~ColorCounter() {
    if (attachedTo_) attachedTo_->Detach(this);
}

void ColorCounter::OnEnable() {
    texture();
    valid_ = false;
}

void ColorCounter::OnDisable() {
    if (attachedTo_) attachedTo_->Detach(this);
    attachedTo_ = nullptr;
}

PaintableTexture* ColorCounter::texture() {
    if (!explicitTexture_ && !texture_ && gameObject()) texture_ = gameObject()->GetComponent<PaintableTexture>();
    PaintableTexture* t = texture_.get();
    // A texture added after the counter is found late; it must still report its changes here.
    if (t && t != attachedTo_ && isActiveAndEnabled()) {
        if (attachedTo_) attachedTo_->Detach(this);
        t->Attach(this);
        attachedTo_ = t;
        valid_ = false;
    }
    return t;
}

void ColorCounter::SetTexture(PaintableTexture* t) {
    if (attachedTo_) attachedTo_->Detach(this);
    attachedTo_ = nullptr;
    texture_ = t;
    explicitTexture_ = t != nullptr;
    texture();
    valid_ = false;
}

void ColorCounter::SetMaskMesh(std::shared_ptr<Mesh> mesh) {
    maskMesh_ = std::move(mesh);
    valid_ = false;
}

void ColorCounter::BuildMask() {
    PaintableTexture* t = texture();
    mask_ = nullptr;
    total_ = 0;
    ownMask_.clear();
    if (!t) return;
    t->Ensure();
    if (!maskMesh_ || maskMesh_ == t->usedMesh_) {
        mask_ = t->coverage_.data();
        total_ = t->covered_;
        return;
    }
    ownMask_ = RasterizeCoverage(*maskMesh_, t->map_, t->width, t->height);
    mask_ = ownMask_.data();
    total_ = int(std::count(ownMask_.begin(), ownMask_.end(), uint8_t(1)));
}

bool ColorCounter::Stale() {
    PaintableTexture* t = texture();
    if (!valid_) return true;
    if (!t) return total_ != 0;
    if (t->generation() != textureGeneration_) return true;
    if (ColorReference::RegistryVersion() != registryVersion_) return true;
    if (threshold != thresholdUsed_) return true;
    for (size_t k = 0; k < refs_.size(); ++k) {
        uint32_t c = PackColor(refs_[k]->color);
        const int* q = &refRgba_[k * 4];
        if (int(c & 255) != q[0] || int((c >> 8) & 255) != q[1] || int((c >> 16) & 255) != q[2] || int(c >> 24) != q[3])
            return true;
    }
    return false;
}

void ColorCounter::Sync() {
    if (Stale()) Recount();
}

int ColorCounter::Classify(uint32_t texel) const {
    int r = int(texel & 255), g = int((texel >> 8) & 255), b = int((texel >> 16) & 255), a = int(texel >> 24);
    int best = int(refs_.size()), bestD = thresholdSq_ + 1;
    for (size_t k = 0; k < refs_.size(); ++k) {
        const int* q = &refRgba_[k * 4];
        int dr = r - q[0], dg = g - q[1], db = b - q[2], da = a - q[3];
        int d = dr * dr + dg * dg + db * db + da * da;
        if (d < bestD) bestD = d, best = int(k);
    }
    return best;
}

void ColorCounter::Recount() {
    refs_.clear();
    refRgba_.clear();
    if (gameObject()) refs_ = ColorReference::Enabled(gameObject()->world());
    for (ColorReference* r : refs_) {
        uint32_t c = PackColor(r->color);
        refRgba_.insert(refRgba_.end(), {int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255), int(c >> 24)});
    }
    thresholdUsed_ = threshold;
    float t = std::max(0.0f, threshold) * 255.0f;
    thresholdSq_ = int(std::min(4.0f * 255 * 255, std::floor(t * t)));
    registryVersion_ = ColorReference::RegistryVersion();
    counts_.assign(refs_.size() + 1, 0);
    BuildMask();
    PaintableTexture* tex = texture();
    textureGeneration_ = tex ? tex->generation() : 0;
    valid_ = true;
    if (!tex || !mask_) return;
    if (!tex->anyPainted()) {
        counts_[refs_.size()] = total_;  // a texture no brush or fill has touched: no colour yet
        return;
    }
    if (tex->uniformlyPainted() && !tex->texture_->pixels.empty()) {
        counts_[size_t(Classify(tex->texture_->pixels[0]))] = total_;  // a full fill: one colour
        return;
    }
    const uint32_t* px = tex->texture_->pixels.data();
    const size_t n = size_t(tex->width) * size_t(tex->height);
    size_t done = 0;
#if defined(__SSE2__)
    done = CountSixteens(px, tex->painted_.data(), n);
#endif
    CountTexels(px, tex->painted_.data(), done, n);
}

void ColorCounter::CountTexels(const uint32_t* px, const uint8_t* painted, size_t from, size_t n) {
    // Paint lies in runs of one value (a fill makes the whole texture one): each run is
    // classified once.
    uint32_t last = 0;
    int lastClass = -1, unpainted = 0;
    for (size_t i = from; i < n; ++i) {
        if (!mask_[i]) continue;
        if (!painted[i]) {
            ++unpainted;
            continue;
        }
        if (lastClass < 0 || px[i] != last) last = px[i], lastClass = Classify(last);
        ++counts_[lastClass];
    }
    counts_[refs_.size()] += unpainted;
}

void ColorCounter::CountRuns(const TexelChange* changes, size_t n, const uint32_t* pixels) {
    // Called before the texture marks these texels painted: an unpainted one moves from "none".
    const uint8_t* painted = attachedTo_ ? attachedTo_->painted_.data() : nullptr;
    const int none = int(refs_.size());
    int* counts = counts_.data();
    // A dab's texels come in runs of the same value (the old paint under it, its own full colour
    // at the centre): remember the last value of each side and its class, and count a run of
    // moves between the same two classes in a register before touching the counts.
    uint32_t lastBefore = changes[0].before, lastAfter = pixels[changes[0].index];
    int classBefore = Classify(lastBefore), classAfter = Classify(lastAfter);
    int runFrom = classBefore, runTo = classAfter, run = 0;  // any start will do: run is 0
    for (size_t i = 0; i < n; ++i) {
        uint32_t at = changes[i].index;
        if (!mask_[at]) continue;
        uint32_t before = changes[i].before, after = pixels[at];
        if (before != lastBefore) lastBefore = before, classBefore = Classify(before);
        if (after != lastAfter) lastAfter = after, classAfter = Classify(after);
        const int from = (!painted || painted[at]) ? classBefore : none;
        if (from == classAfter) continue;
        if (from != runFrom || classAfter != runTo) {
            counts[runFrom] -= run;
            counts[runTo] += run;
            runFrom = from, runTo = classAfter, run = 0;
        }
        ++run;
    }
    counts[runFrom] -= run;
    counts[runTo] += run;
}

#if defined(__SSE2__)
namespace {
// Classify for four texels at once (one a lane): each reference's squared distance from the
// channels in 16-bit lanes, summed by pairs of products, the nearest within the threshold kept
// (ties to the first, as Classify).
inline __m128i Classify4(__m128i texels, const int* refRgba, int refs, int thresholdSq) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(texels, zero), hi = _mm_unpackhi_epi8(texels, zero);
    __m128i best = _mm_set1_epi32(refs), bestD = _mm_set1_epi32(thresholdSq + 1);
    for (int k = 0; k < refs; ++k) {
        const int* q = refRgba + 4 * k;
        const __m128i ref = _mm_setr_epi16(short(q[0]), short(q[1]), short(q[2]), short(q[3]), short(q[0]), short(q[1]),
                                           short(q[2]), short(q[3]));
        __m128i dl = _mm_sub_epi16(lo, ref), dh = _mm_sub_epi16(hi, ref);
        __m128 sl = _mm_castsi128_ps(_mm_madd_epi16(dl, dl)), sh = _mm_castsi128_ps(_mm_madd_epi16(dh, dh));
        __m128i d = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(sl, sh, _MM_SHUFFLE(2, 0, 2, 0))),
                                  _mm_castps_si128(_mm_shuffle_ps(sl, sh, _MM_SHUFFLE(3, 1, 3, 1))));
        __m128i nearer = _mm_cmplt_epi32(d, bestD);
        bestD = _mm_or_si128(_mm_and_si128(nearer, d), _mm_andnot_si128(nearer, bestD));
        best = _mm_or_si128(_mm_and_si128(nearer, _mm_set1_epi32(k)), _mm_andnot_si128(nearer, best));
    }
    return best;
}
}  // namespace

size_t ColorCounter::CountFours(const TexelChange* changes, size_t n, const uint32_t* pixels) {
    const uint8_t* painted = attachedTo_ ? attachedTo_->painted_.data() : nullptr;
    const int refs = int(refs_.size());
    const __m128i none = _mm_set1_epi32(refs);
    int* counts = counts_.data();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const TexelChange* c = changes + i;
        const uint32_t a0 = c[0].index, a1 = c[1].index, a2 = c[2].index, a3 = c[3].index;
        __m128i before = _mm_setr_epi32(int(c[0].before), int(c[1].before), int(c[2].before), int(c[3].before));
        __m128i after = _mm_setr_epi32(int(pixels[a0]), int(pixels[a1]), int(pixels[a2]), int(pixels[a3]));
        __m128i from = Classify4(before, refRgba_.data(), refs, thresholdSq_);
        __m128i to = Classify4(after, refRgba_.data(), refs, thresholdSq_);
        if (painted) {
            // Called before the texture marks these texels painted: an unpainted one moves from "none".
            __m128i was = _mm_setr_epi32(painted[a0], painted[a1], painted[a2], painted[a3]);
            __m128i unpainted = _mm_cmpeq_epi32(was, _mm_setzero_si128());
            from = _mm_or_si128(_mm_and_si128(unpainted, none), _mm_andnot_si128(unpainted, from));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(from, to)) == 0xFFFF) continue;
        alignas(16) int f[4], t[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(f), from);
        _mm_store_si128(reinterpret_cast<__m128i*>(t), to);
        for (int k = 0; k < 4; ++k) {
            --counts[f[k]];
            ++counts[t[k]];
        }
    }
    return i;
}

size_t ColorCounter::CountSixteens(const uint32_t* px, const uint8_t* painted, size_t n) {
    const int refs = int(refs_.size());
    const __m128i zero = _mm_setzero_si128();
    // Per class, four lane counts, each counting down (a match is -1).
    std::vector<int> lanes(4 * (size_t(refs) + 1), 0);
    uint32_t last = 0;
    int lastClass = -1, unpainted = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i outside = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask_ + i)), zero);
        const __m128i bare = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(painted + i)), zero);
        unpainted += std::popcount(unsigned(_mm_movemask_epi8(_mm_andnot_si128(outside, bare))));
        const __m128i take = _mm_cmpeq_epi8(_mm_or_si128(outside, bare), zero);  // painted, in the mask
        const int takeBits = _mm_movemask_epi8(take);
        if (takeBits == 0) continue;
        const __m128i* q = reinterpret_cast<const __m128i*>(px + i);
        const __m128i v[4] = {_mm_loadu_si128(q), _mm_loadu_si128(q + 1), _mm_loadu_si128(q + 2),
                              _mm_loadu_si128(q + 3)};
        if (takeBits == 0xFFFF) {
            // Sixteen painted texels of one value (the inside of a fill or of a dab) count at once.
            const __m128i first = _mm_set1_epi32(int(px[i]));
            const __m128i same =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(v[0], first), _mm_cmpeq_epi32(v[1], first)),
                              _mm_and_si128(_mm_cmpeq_epi32(v[2], first), _mm_cmpeq_epi32(v[3], first)));
            if (_mm_movemask_epi8(same) == 0xFFFF) {
                if (lastClass < 0 || px[i] != last) last = px[i], lastClass = Classify(last);
                counts_[size_t(lastClass)] += 16;
                continue;
            }
        }
        // The byte flags widened to one 32-bit lane a texel, four texels a quarter.
        const __m128i lo = _mm_unpacklo_epi8(take, take), hi = _mm_unpackhi_epi8(take, take);
        const __m128i sel[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo), _mm_unpacklo_epi16(hi, hi),
                                _mm_unpackhi_epi16(hi, hi)};
        __m128i cls[4];
        for (int j = 0; j < 4; ++j) cls[j] = Classify4(v[j], refRgba_.data(), refs, thresholdSq_);
        for (int k = 0; k <= refs; ++k) {
            const __m128i key = _mm_set1_epi32(k);
            __m128i hits = zero;
            for (int j = 0; j < 4; ++j) hits = _mm_add_epi32(hits, _mm_and_si128(sel[j], _mm_cmpeq_epi32(cls[j], key)));
            __m128i* at = reinterpret_cast<__m128i*>(lanes.data() + 4 * k);
            _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), hits));
        }
    }
    for (size_t k = 0; k < lanes.size(); ++k) counts_[k / 4] -= lanes[k];
    counts_[size_t(refs)] += unpainted;
    return i;
}
#endif

void ColorCounter::TexelsChanged(const TexelChange* changes, size_t n, const uint32_t* pixels) {
    if (!valid_ || !mask_ || n == 0) return;
    size_t done = 0;
#if defined(__SSE2__)
    // A dab changes only texels its texture covers: when that coverage is the mask, every change
    // counts and four can be classified at once.
    if (attachedTo_ && mask_ == attachedTo_->coverage_.data()) done = CountFours(changes, n, pixels);
#endif
    if (done < n) CountRuns(changes + done, n - done, pixels);
}

int ColorCounter::Total() {
    Sync();
    return total_;
}

int ColorCounter::GetCount(const ColorReference* reference) {
    Sync();
    for (size_t k = 0; k < refs_.size(); ++k)
        if (refs_[k] == reference) return counts_[k];
    return 0;
}

float ColorCounter::GetRatio(const ColorReference* reference) {
    int total = Total();
    return total > 0 ? float(GetCount(reference)) / float(total) : 0.0f;
}

}  // namespace cb
