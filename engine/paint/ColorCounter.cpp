#include "engine/paint/ColorCounter.h"

#include <algorithm>
#include <cmath>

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
    const uint32_t* px = tex->texture_->pixels.data();
    const uint8_t* painted = tex->painted_.data();
    const int none = int(refs_.size());
    size_t n = size_t(tex->width) * size_t(tex->height);
    for (size_t i = 0; i < n; ++i)
        if (mask_[i]) ++counts_[painted[i] ? Classify(px[i]) : none];
}

void ColorCounter::TexelsChanged(const TexelChange* changes, size_t n, const uint32_t* pixels) {
    if (!valid_ || !mask_ || n == 0) return;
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
