#pragma once
// What changed on screen between two frames, found from the drawing calls alone: a frame's calls
// are recorded (with copies of their vertices), each with a digest of everything it draws and the
// screen box it can touch; the calls of the last frame and of this one are lined up and the boxes
// of the calls that differ are the damage. A call that only reads texels that changed damages
// only where those texels land on screen. Redrawing the damage with every call of the frame,
// clipped to it, gives the same pixels as drawing the whole frame, because a pixel depends only on
// the calls whose boxes hold it. A call that paints an opaque rectangle hides what the calls
// before it drew there, so a change wholly under it damages nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace cb {

// Screen pixels, half-open.
struct ScreenBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    ScreenBox Union(const ScreenBox& o) const;
    ScreenBox Intersect(const ScreenBox& o) const;
    bool operator==(const ScreenBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

struct RecordedCall {
    enum Kind : uint8_t { Clear, Mask, ClearMask, Draw };
    Kind kind = Draw;
    DrawCmd cmd;  // vertices, indices and points in the record's own list
    Rect clip{0, 0, -1, -1};
    uint32_t clearColor = 0;
    uint64_t digest = 0;          // everything the call draws but the texels of its texture
    ScreenBox box;                // the pixels it can change
    ScreenBox cover;              // the pixels it sets whatever lay under them (a Clear, an opaque rectangle)
    ScreenBox fill;               // a flat unmasked rectangle of any alpha: the pixels it blends once each
    uint64_t textureVersion = 0;  // of cmd.paint.texture when the call was made
};

// A backdrop saved under the first `calls` calls of the last frame (FrameBackdrop.h), as this
// frame's calls see it: the number of this frame's calls it lies under (0: the calls cannot be
// lined up so), where calls under it changed (their boxes, only the covers under it taken out:
// what lies under it must be redrawn there in full), and the first call above it that changed.
struct BackdropChange {
    size_t calls = 0;
    size_t now = 0;
    std::vector<ScreenBox> below;
    size_t firstAbove = 0;
};

// Where a small texture is not clear, as the boxes of a few bands of its rows: a sprite drawn
// from it changes the screen only where those land, so a pen leaning across its square moves
// by a pixel and damages a staircase along its body, not the square. Kept for the textures last
// asked about, each at the version it was looked at.
class SpriteShapes {
public:
    static constexpr int kBands = 6;
    static constexpr long kMostTexels = 512 * 512;  // larger ones (an area's paint) are not looked at
    static constexpr size_t kKept = 16;
    // Sprites smaller on screen keep to their box: a burst's sparks would each bring a few boxes.
    static constexpr long long kLeastPixels = 128 * 128;
    // What a sprite changed on screen, as this many rows of the box around it at most.
    static constexpr int kSteps = 8;
    // The bands' boxes of texels that are not clear, empty bands left out; nullptr for a texture
    // too large or without its texels.
    const std::vector<TexelRect>* Of(const Texture2D& texture);

private:
    struct Shape {
        const Texture2D* texture = nullptr;
        uint64_t version = 0;
        uint64_t used = 0;
        std::vector<TexelRect> bands;
    };
    std::vector<Shape> kept_;
    uint64_t uses_ = 0;
};

class FrameRecord {
public:
    // What changed in a texture between two of its versions, in its texels; `known` false: all of
    // it, as far as the caller knows.
    using TextureChange = std::function<TexelRect(const Texture2D* texture, uint64_t from, uint64_t to, bool& known)>;

    void Begin(int width, int height);
    void Clear(uint32_t opaque);
    void SetClip(const Rect& clip) { clip_ = clip; }
    void Mask(const DrawList& list, const DrawCmd& cmd);
    void ClearMask();
    void Draw(const DrawList& list, const DrawCmd& cmd);

    int width() const { return w_; }
    int height() const { return h_; }
    const DrawList& list() const { return list_; }
    const std::vector<RecordedCall>& calls() const { return calls_; }

    // The screen rectangles where this frame differs from `before` (a frame of the same size),
    // merged into a few; the whole frame when most of it changed. firstChanged, when given, is the
    // number of calls this frame begins with that draw what the same calls of `before` drew.
    // The calls of the two frames are lined up one to one, but for one run of calls only one of
    // them has (a call gone or come); where calls came or went in several places, by the longest
    // run of unchanged calls between. backdrop, when given, is told what became of a backdrop
    // under its first `calls` calls of `before`. shapes, when given, bounds what a sprite that
    // came or moved changed by where its texels are not clear.
    std::vector<ScreenBox> DamageSince(const FrameRecord& before, const TextureChange& changed,
                                       size_t* firstChanged = nullptr, BackdropChange* backdrop = nullptr,
                                       SpriteShapes* shapes = nullptr) const;
    // What is left of `b` once the covers of the calls after the first `after` (and before call
    // `until`) are taken out of it, as far as that leaves a rectangle.
    ScreenBox Uncovered(size_t after, ScreenBox b, size_t until = size_t(-1)) const;
    // Indices of the calls with a cover, in order.
    const std::vector<size_t>& covers() const { return covers_; }

private:
    RecordedCall& Add(RecordedCall::Kind kind, const DrawList* list, const DrawCmd* cmd);
    ScreenBox Clipped(ScreenBox b) const;
    // What of call i's change in `b` can show: a drawn call's, where no later cover hides it.
    ScreenBox Showing(size_t i, const ScreenBox& b) const;
    // Where the texels inside `texels` land on screen through the call's triangles.
    ScreenBox TexelsOnScreen(const RecordedCall& call, TexelRect texels) const;
    // Where call i of this frame differs from call j of the one before (either may be npos: a
    // call only one frame has, at this frame's call `at`), left out what later covers hide in
    // each frame; first becomes `at` when they differ at all. With a backdrop, a change under
    // it goes to its `below` too, where only covers under it hide it.
    struct Lineup;
    void Differs(const FrameRecord& before, size_t i, size_t j, size_t at, Lineup& l) const;
    // Call i's and call j's changes in `now` and `was` (either may be empty) go to the lineup.
    void Note(const FrameRecord& before, size_t i, size_t j, size_t at, const ScreenBox& now, const ScreenBox& was,
              Lineup& l) const;
    // The middles of two frames' calls, a and b calls from p on, lined up by their longest common
    // run of unchanged calls; the calls between two of those paired where alike, else come or gone.
    static constexpr size_t kLineUpCells = 64 * 64;
    // More boxes apart than this with sprites noted row by row: noted by their boxes instead.
    static constexpr size_t kMostShapedBoxes = 64;
    // Every call of this frame lined up with the frame before's: the first p and the last s
    // one to one, those between by LineUpMiddle or after the run only one frame has.
    void LineUpAll(const FrameRecord& before, size_t p, size_t s, Lineup& l) const;
    void LineUpMiddle(const FrameRecord& before, size_t p, size_t a, size_t b, Lineup& l) const;
    void PairGap(const FrameRecord& before, size_t i0, size_t i1, size_t j0, size_t j1, Lineup& l) const;
    // Call i's change (from call j of the frame before, or come) noted row by row where its
    // texture's bands land, when that leaves much of its box out; false: nothing noted.
    bool NoteShaped(const FrameRecord& before, size_t i, size_t j, size_t at, Lineup& l) const;
    // The bands of call i's texture that are not clear, when its damage can be bounded by them.
    const std::vector<TexelRect>* Shape(size_t i, const Lineup& l) const;

    int w_ = 0, h_ = 0;
    Rect clip_{0, 0, -1, -1};
    DrawList list_;
    std::vector<RecordedCall> calls_;
    std::vector<size_t> covers_;
};

// The boxes cut where they cross `cuts` (boxes that do not overlap): every piece lies inside one
// cut or outside them all, and the pieces do not overlap when the boxes did not.
std::vector<ScreenBox> SplitBy(std::vector<ScreenBox> boxes, const std::vector<ScreenBox>& cuts);

// The same pixels in a few boxes that do not overlap: boxes merged while that costs little more
// area, the parts of one outside another where it would cost much; when many are left, gathered
// into a few clusters apart, each the box around its own, so spread-out changes stay apart.
std::vector<ScreenBox> MergeBoxes(std::vector<ScreenBox> boxes);

}  // namespace cb
