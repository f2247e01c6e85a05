#pragma once
// The software backend: every primitive rasterised into an RGBA frame in memory. Exact and the
// same on every machine, so headless runs and screenshots are reproducible; the reference the
// GPU backend is compared with, and the fallback where there is no GPU.
#include <memory>

#include "engine/render/FrameBackdrop.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureCache.h"

namespace cb {

class CpuBackend : public RenderBackend {
public:
    CpuBackend();
    ~CpuBackend() override;

    const char* name() const override { return "cpu"; }
    void BeginFrame(int width, int height) override;
    void Clear(uint32_t opaque) override;
    void SetClip(const Rect& clip) override;
    void Mask(const DrawList& list, const DrawCmd& cmd) override;
    void ClearMask() override;
    void Draw(const DrawList& list, const DrawCmd& cmd) override;
    void EndFrame() override;
    // The copy under the calls so far is made a band of rows a frame (kBackdropBands of them).
    void BackdropHere() override;
    const Texture2D& Frame() override { return frame_; }
    void Prepare(const Texture2D& texture) override { UploadMips(texture); }
    void Reserve(int width, int height) override;
    void Forget(const Texture2D* texture) override { textures_.Forget(texture); }

    // The calls of a frame are kept and drawn at its end, only inside the screen rectangles where
    // they differ from the last frame's (FrameDamage.h): while a player paints, a frame costs what
    // changed, not the screen's size. A call is not drawn where a later opaque rectangle hides
    // it, and while only the calls at the top of the list change, what lies under them comes
    // from a copy saved the frame before (FrameBackdrop.h). Off: every call of every frame drawn
    // whole (the reference in tests).
    bool damageTracking = true;
    // A rectangle is redrawn in strips of about this many pixels (whole rows of it): the pixels
    // a strip's calls blend over one another stay in the cache instead of going out to memory
    // and back once a call. 0: each rectangle in one pass.
    long stripPixels = 64 * 1024;
    // The pixels the last frame redrew (the whole frame when it was drawn whole).
    long long redrawnPixels() const { return redrawn_; }
    // The pixels of the last frame copied from the saved backdrop instead of drawn.
    long long restoredPixels() const { return restored_; }
    const FrameBackdrop& backdrop() const { return backdrop_; }

    // Prepares a texture for drawing; returns the backend's copy (premultiplied alpha), reading
    // the texels again only when the texture's version changed since the last call (inside the
    // rectangle that changed when only that did).
    const Texture2D& Upload(const Texture2D& tex) { return UploadMips(tex).Level(0); }
    MipChain& UploadMips(const Texture2D& tex) { return textures_.UploadMips(tex, stats.textureUploads); }

private:
    // Rows of 8x8 blocks a drawn texture's summary looks at again per call (a 1024-texel
    // texture's whole summary in eight frames).
    static constexpr int kFlatRowsPerDraw = 16;
    static constexpr int kBackdropBands = 16;
    // The backdrop's pixels made ahead in a frame that redrew at most an eighth of the screen
    // (a few hundred pages, well under a millisecond).
    static constexpr size_t kBackdropWarmBytes = 1 << 20;
    // Where calls under the backdrop change is taken out of it and saved again in whole cells of
    // this many pixels (and its bands are whole rows of them): the rectangles it holds keep to a
    // few edges as something under it moves a pixel a frame.
    static constexpr int kBackdropCell = 16;

    void MaskNow(const DrawList& list, const DrawCmd& cmd);
    void DrawNow(const DrawList& list, const DrawCmd& cmd);
    // Which calls of this frame the backdrop lies under (0: none); decides whether this frame
    // saves it again under its first changed call (FrameBackdrop::saving). Where calls under it
    // changed (change.below) it holds nothing until this frame saves it again there.
    size_t PlanBackdrop(const FrameRecord& now, size_t firstChanged, const BackdropChange& change,
                        const std::vector<ScreenBox>& damage);
    // The changes under the backdrop out to whole cells; the cells of those that show are redrawn.
    void AlignBelow(BackdropChange& change, std::vector<ScreenBox>& damage) const;
    // Adds to the rectangles redrawn this frame the next band of rows the backdrop does not hold.
    void AddBackdropBand(std::vector<ScreenBox>& damage);
    std::vector<ScreenBox> SplitHeld(std::vector<ScreenBox> damage) const;
    // The calls inside `box`, a strip of a rectangle whose rows start at firstRow. Above the
    // first `restoreUnder` calls the strip starts from the backdrop; with saveUnder, what lies
    // under the first saveUnder calls is saved into it. Returns whether it was.
    bool Replay(const FrameRecord& record, const ScreenBox& box, int firstRow, size_t restoreUnder, size_t saveUnder);
    // The strip from the backdrop under the first `under` calls; returns the first call still to
    // draw. `level`: the calls the strip now stands under as the backdrop holds it; `saved`: the
    // backdrop holds it under saveUnder already.
    size_t FromBackdrop(const FrameRecord& record, const ScreenBox& box, int firstRow, size_t under, size_t saveUnder,
                        size_t& level, bool& saved);
    // The last call that covers all of `box` (0: none does).
    static size_t LastCover(const FrameRecord& record, const ScreenBox& box);
    // A call below `whole` is drawn under the covers from call `whole` on too: what lies under a
    // saved backdrop must be all there.
    void ReplayCall(const FrameRecord& record, size_t i, const ScreenBox& box, int firstRow, size_t whole = size_t(-1));

    Texture2D frame_;
    std::unique_ptr<Rasterizer> raster_;
    TextureCache textures_;
    FrameRecord records_[2];  // this frame's calls and the last frame's
    SpriteShapes shapes_;     // where the sprites that move are not clear
    int current_ = 0;
    bool haveLast_ = false;
    FrameBackdrop backdrop_;
    size_t lastFirstChanged_ = 0;
    size_t backdropHere_ = 0;  // the calls before BackdropHere this frame (0: not asked)
    bool banding_ = false;     // this frame saves a band of it
    int nextBand_ = 0;         // its first row
    long long redrawn_ = 0, restored_ = 0;
    long long triangles_ = 0;  // of the calls redrawn this frame
};

}  // namespace cb
