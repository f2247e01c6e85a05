#pragma once
// The paint texture of one flat mesh: RGBA8 texels laid over the mesh through its uv, and the
// mask of texels its triangles cover (rasterised once per size). Brushes and fills write through
// it; it tells the renderer about changed texels at most once per frame and keeps the colour
// counters on it up to date as texels change.
//
//   auto* pt = area->AddComponent<PaintableTexture>();   // beside a MeshRenderer with the mesh
//   pt->SetSize(512, 512);                                // by device class; clears to clearColor
//   area->AddComponent<PaintableMesh>();                  // the on/off switch for brushes and fills
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintDab.h"
#include "engine/paint/PaintGeometry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace cb {

class ColorCounter;

class PaintableTexture : public Component {
public:
    int width = 512, height = 512;  // used when the texture is first made; SetSize changes them
    Color clearColor = Color::White();
    std::shared_ptr<Mesh> mesh;  // unset: the mesh of the MeshRenderer on the same object

    PaintableTexture();
    ~PaintableTexture() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Remakes the texture at this size, cleared, and rasterises the mesh's coverage again. A
    // texture already made at this size with this mesh and clear colour, and not written since,
    // is kept as it is.
    void SetSize(int w, int h);
    // Set-up ahead of need, so that the frame the texture is first used does not pay for it: the
    // cleared texels and the mesh's coverage at this size, made a band of rows at a time by
    // PrepareRows. The texture made next (SetSize or first use) at this size, with this mesh and
    // clear colour, takes it and finishes what is left; anything else drops it. Does nothing
    // once the texture exists.
    void Prepare(int w, int h);
    // Up to `rows` more rows of the pending set-up; true when none is left to do.
    bool PrepareRows(int rows);
    // Takes a new mesh (same texture size): new uv map and coverage.
    void SetMesh(std::shared_ptr<Mesh> m);

    const std::shared_ptr<Texture2D>& texture();  // made on first use
    const std::vector<uint8_t>& coverage();       // width*height bytes, 1 inside the mesh
    int coveredTexels();
    const UvMap& uvMap();

    // Where a world point falls, in texel coordinates (see UvToTexel).
    Vec2 WorldToTexel(Vec3 world);

    // One soft dab at a world point; radius in world units. Only covered texels change.
    // Returns the number of texels changed.
    int PaintDabAt(Vec3 world, float radius, const DabProfile& profile, const DabInk& ink);
    // Every texel of the texture blended towards the ink at the given strength (0..1). A full
    // fill in the clear colour is an erase: the texels read as unpainted again.
    void FillAll(const DabInk& ink, float strength);
    // For code that wrote the texels itself (they count as painted): counters recount at their
    // next read.
    void TexelsRewritten();
    // Whether a brush or a fill has laid paint on the texel since the texture was made or erased.
    // The colour counters count only painted texels: an unpainted one is no colour, even where
    // it looks like one (a white target on white paper).
    bool painted(size_t texel) const { return texel < painted_.size() && painted_[texel]; }
    // False while no texel is painted (made, or erased, and untouched since): nothing to count.
    bool anyPainted() const { return anyPainted_; }
    // True while every texel is painted and holds one value (a full fill, untouched since).
    bool uniformlyPainted() const { return uniformPainted_; }

    // Tells the renderer now instead of at the end of the frame (tools and benchmarks).
    bool FlushChanges();
    // Bumped by size changes, fills and rewrites: counters recount when it moves.
    uint64_t generation() const { return generation_; }

private:
    friend class ColorCounter;
    struct Prepared;
    void Ensure();
    void Rebuild();
    std::shared_ptr<Mesh> ResolveMesh() const;
    bool TakePrepared();
    void Written();
    void Rewritten(bool painted);
    // Every texel now holds `value`: the next flush tells the renderer so.
    void Filled(uint32_t value);
    void Attach(ColorCounter* c);
    void Detach(ColorCounter* c);

    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<Mesh> usedMesh_;
    UvMap map_;
    std::vector<uint8_t> coverage_;
    std::vector<uint8_t> painted_;  // width*height bytes, 1 where paint was laid
    int covered_ = 0;
    bool dirty_ = false;
    TexelRect dirtyRect_;  // what changed since the renderer was last told
    uint64_t generation_ = 1;
    std::vector<ColorCounter*> counters_;
    std::vector<TexelChange> changes_;  // reused by every dab
    std::unique_ptr<Prepared> prepared_;
    bool pristine_ = false;    // as made: nothing has written a texel since
    bool anyPainted_ = false;  // some texel is marked painted
    bool uniformPainted_ = false;
    uint32_t madeClear_ = 0;      // the clear colour the texture was made with
    bool filledPending_ = false;  // every texel is filledValue_, not yet told to the renderer
    uint32_t filledValue_ = 0;
};

// The switch that makes a paintable texture take paint: while it is off (disabled, or its object
// inactive) brushes and fills leave the texture alone.
class PaintableMesh : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    ~PaintableMesh() override;

    bool isOn() const { return on_; }
    PaintableTexture* target() const;  // the paintable texture on the same object

    // The switched-on paintables of one world.
    static std::vector<PaintableMesh*> On(const World& world);

private:
    bool on_ = false;
};

}  // namespace cb
