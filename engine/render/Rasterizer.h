#pragma once
// Fills triangles and lines into an RGBA frame: premultiplied alpha throughout, pixel centres at
// half pixels, no pixel drawn twice along a shared edge (so adjacent paint areas leave no seams).
// Lines get a soft edge from their distance to the pixel centre; triangles are hard-edged.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace cb {

using RVert = DrawVertex;

// For each 8x8 block of a texture, the one value all of its texels hold, or kMixed. A draw reads
// a block's value instead of its texels where it can: a paint texture is mostly wide stretches of
// one colour, and many times larger than the processor's cache.
struct FlatBlocks {
    static constexpr int kShift = 3;
    static constexpr uint32_t kMixed = 0x00FFFFFFu;  // no premultiplied texel is clear yet coloured
    int width = 0, height = 0;                       // in blocks
    std::vector<uint32_t> value;
    uint32_t At(int tx, int ty) const { return value[size_t(ty >> kShift) * width + (tx >> kShift)]; }
};

// A premultiplied texture and its halvings, each made the first time a draw needs it.
struct MipChain {
    // [0]: full size. A deque, so that making a smaller level leaves the ones a draw already
    // holds where they are.
    std::deque<Texture2D> levels;
    // An opaque texture is its own premultiplied copy: when set, level 0 is this texture and
    // levels[0] stays empty.
    const Texture2D* source = nullptr;
    const Texture2D& Level(int k);
    int maxLevel() const;
    void Invalidate() {
        levels.resize(levels.empty() ? 0 : 1);
        flatStale_ = true;
        filled_ = false;
    }
    // After Invalidate: every texel of level 0 is `premultiplied`, so its flat blocks and smaller
    // levels are that value without reading a texel (until the next Update or Invalidate).
    void Filled(uint32_t premultiplied) {
        filled_ = true;
        filledValue_ = premultiplied;
    }
    // Level 0 changed inside `rect`: the smaller levels made so far follow inside it.
    void Update(TexelRect rect);
    // Level 0's flat blocks: a block not looked at since its texels changed is mixed.
    const FlatBlocks& Flat();
    // Whether every texel of every level is one premultiplied value (told by Filled, until the
    // next Update or Invalidate).
    bool OneValue(uint32_t& premultiplied) const {
        premultiplied = filledValue_;
        return filled_;
    }
    // Looks again at up to `blockRows` rows of the blocks that changed (a texture's first look
    // spread over a few frames, so the frame that first draws many textures does not pay it).
    void FindFlatRows(int blockRows);

private:
    FlatBlocks flat_;
    bool flatStale_ = true;
    TexelRect flatChanged_;
    bool filled_ = false;
    uint32_t filledValue_ = 0;
};

struct RPaint {
    const Texture2D* tex = nullptr;  // premultiplied texels; nullptr: flat colour
    MipChain* mips = nullptr;        // when set, tex is its level 0 and smaller levels serve reduced draws
    uint32_t color = 0xFFFFFFFFu;    // premultiplied tint (or the flat colour)
    enum Mask : uint8_t { NoMask, Inside, Outside } mask = NoMask;
    bool bilinear = false;  // used only when the texture is drawn enlarged
};

uint32_t PremultiplyTexel(uint32_t straight);
// Pixels [0, n) of `from` with the premultiplied colour s over them, put into `to` (which may be
// `from`): each as a call in that colour blends it over the pixel.
void OverCopy(const uint32_t* from, uint32_t* to, int n, uint32_t s);

struct TriSetup;

class Rasterizer {
public:
    void Begin(uint32_t* pixels, int width, int height);
    // What every later call may change (half-open, the whole frame after Begin): a redraw of part
    // of a frame. A pixel comes out the same whatever the bounds and the clip, as long as they
    // hold it. Resets the clip to the bounds.
    void SetBounds(int x0, int y0, int x1, int y1);
    void Clear(uint32_t opaque);                   // inside the bounds
    void SetClip(int x0, int y0, int x1, int y1);  // half-open, intersected with the bounds
    void ResetClip();

    void Triangle(const RVert& a, const RVert& b, const RVert& c, const RPaint& paint);
    // The triangles idx[k], idx[k + 1], idx[k + 2] of one call over v[0..n) (an index outside it
    // skips its triangle), each drawn as Triangle draws it. In one colour (a texture of one value
    // is that colour), the runs the triangles leave side by side on a row are put as one: a mesh's
    // thin triangles cost their rows, not a blend call for each.
    void Triangles(const RVert* v, int n, const int* idx, uint32_t indexCount, const RPaint& paint);
    // Texels with alpha >= cutoff (0..255) mark the mask; no texture marks the whole triangle.
    void MaskTriangle(const RVert& a, const RVert& b, const RVert& c, const Texture2D* tex, int cutoff);
    void ClearMask();
    bool maskInUse() const { return maskUsed_; }

    // A band of halfWidth pixels around the polyline (one point: a dot), round-ended or cut square.
    void Polyline(const Vec2* pts, int n, float halfWidth, bool roundEnds, uint32_t premulColor);

    long long triangles = 0;
    int width() const { return w_; }
    int height() const { return h_; }

private:
    template <bool Textured, bool Bilinear, bool Tinted, int MaskMode>
    void Span(int y, int x0, int x1, int xs, float u, float v, float dudx, float dvdx, const RPaint& p);
    // One triangle's rows, the row walk calling its Span directly: picked once per triangle, as a
    // call through a pointer for every row cost more than a thin triangle's few pixels.
    template <bool Textured, bool Bilinear, bool Tinted, int MaskMode>
    void Fill(const TriSetup& t, float uScale, float vScale, float dudx, float dvdx, const RPaint& p);
    using FillFn = void (Rasterizer::*)(const TriSetup&, float, float, float, float, const RPaint&);
    static FillFn PickFill(const RPaint& p, bool bilinear);
    // Whether a triangle has rows inside the bounds.
    bool RowsInBounds(const RVert& a, const RVert& b, const RVert& c) const;
    void FlatTriangles(const RVert* v, int n, const int* idx, uint32_t indexCount, uint32_t color);

    uint32_t* px_ = nullptr;
    int w_ = 0, h_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
    int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
    std::vector<uint8_t> mask_;
    bool maskUsed_ = false;
    std::vector<uint8_t> cover_;
    const FlatBlocks* flat_ = nullptr;  // of the texture the triangle being filled reads, if known
    std::vector<int> rowMin_, rowMax_;
    std::vector<int> runStart_, runEnd_;  // FlatTriangles: each row's run not yet put
};

}  // namespace cb
