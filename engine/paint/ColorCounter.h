#pragma once
// Counts, inside a mask mesh, the painted texels of a paintable texture nearest to each enabled
// colour reference (within `threshold`): a texel no brush or fill has touched is no colour, so a
// white target on white paper needs paint like any other. It keeps the counts up to date as
// brushes change texels, so
// reading a share costs a few comparisons instead of a pass over the texture. Fills, size changes
// and a change of the references (or of a reference's colour) make it recount once, at the next
// read or paint.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/paint/PaintDab.h"
#include "engine/render/Mesh.h"

namespace cb {

class ColorReference;
class PaintableTexture;

class ColorCounter : public Component {
public:
    // Largest distance between a texel and a reference for the texel to count for it, as a share
    // of the RGBA cube's edge (Euclidean over the four channels).
    float threshold = 0.1f;

    ~ColorCounter() override;
    void OnEnable() override;
    void OnDisable() override;

    // Unset (or the texture's own mesh): the texture's coverage is the mask.
    void SetMaskMesh(std::shared_ptr<Mesh> mesh);
    // Unset: the paintable texture on the same object.
    void SetTexture(PaintableTexture* texture);

    int Total();                                    // texels in the mask, painted or not
    int GetCount(const ColorReference* reference);  // 0 for a reference that is not enabled
    float GetRatio(const ColorReference* reference);

    // Brings the counts up to date if anything they depend on moved.
    void Sync();
    // Counts everything again from the texels (what the incremental counts must always equal).
    void Recount();

    // Moves the counts of the texels a dab changed (their values now are in `pixels`).
    void TexelsChanged(const TexelChange* changes, size_t n, const uint32_t* pixels);

private:
    friend class PaintableTexture;
    PaintableTexture* texture();
    int Classify(uint32_t texel) const;
    // The two ways of moving the counts of changed texels: by runs of equal values, one texel at a
    // time; and four texels at once where every change is inside the mask (returns how many it
    // took, a multiple of four).
    void CountRuns(const TexelChange* changes, size_t n, const uint32_t* pixels);
    size_t CountFours(const TexelChange* changes, size_t n, const uint32_t* pixels);
    // Recount's two ways over the texels: one at a time from `from`; and sixteen at a time,
    // returning how many it took (a multiple of sixteen).
    void CountTexels(const uint32_t* px, const uint8_t* painted, size_t from, size_t n);
    size_t CountSixteens(const uint32_t* px, const uint8_t* painted, size_t n);
    bool Stale();
    void BuildMask();

    Ref<PaintableTexture> texture_;
    bool explicitTexture_ = false;
    PaintableTexture* attachedTo_ = nullptr;
    std::shared_ptr<Mesh> maskMesh_;
    std::vector<uint8_t> ownMask_;  // only when the mask mesh is not the texture's mesh
    const uint8_t* mask_ = nullptr;
    int total_ = 0;

    std::vector<ColorReference*> refs_;
    std::vector<int> refRgba_;  // 4 ints per reference, 0..255
    std::vector<int> counts_;   // per reference, then one for texels near none or unpainted
    int thresholdSq_ = 0;
    float thresholdUsed_ = -1;
    uint64_t registryVersion_ = 0, textureGeneration_ = 0;
    bool valid_ = false;
};

}  // namespace cb
