#pragma once
// Pictures in memory. A texture is RGBA8 texels, row 0 at the top; a sprite is a rectangle of a
// texture with a pivot and a size in world units. Paint textures change every frame while the
// player rubs, so whoever writes texels calls MarkChanged() and the renderer re-reads only the
// textures whose version moved.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace cb {

// A rectangle of texels, half-open: [x0, x1) x [y0, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(int x, int y) {
        if (empty()) {
            *this = {x, y, x + 1, y + 1};
            return;
        }
        x0 = x < x0 ? x : x0;
        y0 = y < y0 ? y : y0;
        x1 = x + 1 > x1 ? x + 1 : x1;
        y1 = y + 1 > y1 ? y + 1 : y1;
    }
    void Add(const TexelRect& o) {
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = o.x0 < x0 ? o.x0 : x0;
        y0 = o.y0 < y0 ? o.y0 : y0;
        x1 = o.x1 > x1 ? o.x1 : x1;
        y1 = o.y1 > y1 ? o.y1 : y1;
    }
};

// Texel layout in memory: bytes R, G, B, A (uint32 0xAABBGGRR on little-endian machines).
inline constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}
uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t texel);

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int w, int h, uint32_t fill = 0) { Resize(w, h, fill); }

    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height, row-major from the top row
    bool bilinear = true;          // smooth when drawn larger than its texel size

    void Resize(int w, int h, uint32_t fill = 0);

    // A texture loaded through Resources knows its size from the file's header and decodes its
    // texels the first time they are needed (the renderer asks before it draws): art that no
    // frame shows costs neither start-up time nor memory. Code that reads the texels of a
    // loaded texture itself calls EnsureDecoded() first. Art decoded a short while ago (the same
    // file, unchanged) is copied from memory instead of decoded again.
    void DecodeLater(std::string file) { pendingFile_ = std::move(file); }
    bool decodePending() const { return !pendingFile_.empty(); }
    // Decodes now if still pending. A file that no longer decodes leaves clear texels and a log
    // line.
    void EnsureDecoded();
    // Decodes a pending texture a band of rows a call, for art decoded ahead in quiet frames: up to
    // `texels` texels of rows (at least one row), kept aside until the last row is in, so the
    // texture stays pending (and EnsureDecoded finishes it) until then. True once nothing is
    // pending. Art still in memory is copied at once, and a file the codec cannot read by rows is
    // decoded whole, as EnsureDecoded does; the texels are the same either way.
    bool DecodeRows(size_t texels);
    uint32_t GetPixel(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void SetPixel(int x, int y, uint32_t v) { pixels[size_t(y) * width + x] = v; }
    void Fill(uint32_t v);

    // Bumped after the texels were written; the renderer compares it with what it last read.
    // Versions are unique across all textures, so a texture at the address of a freed one never
    // passes for it.
    uint64_t version() const { return version_; }
    void MarkChanged() { MarkChanged({0, 0, width, height}); }
    // Only the texels inside `rect` changed since the last version: a reader that has the last
    // version re-reads only them.
    void MarkChanged(TexelRect rect);
    // What changed since version `since`: the rectangle of the last change when `since` is the
    // version before it, else the whole texture.
    TexelRect ChangedSince(uint64_t since) const;
    // Every texel was just written with `v` (a fill): MarkChanged() of the whole texture, and
    // until the next change a reader may take the one value instead of reading the texels.
    void MarkFilled(uint32_t v);
    // True, with the value, while the texels are still those of the last MarkFilled.
    bool filledWith(uint32_t& v) const {
        if (filledVersion_ != version_) return false;
        v = filledValue_;
        return true;
    }

private:
    // The rows of a decode by bands read so far; a copy of the texture starts its own decode.
    struct RowDecode;
    struct RowsInProgress {
        std::unique_ptr<RowDecode> state;
        RowsInProgress();
        RowsInProgress(const RowsInProgress&);
        RowsInProgress(RowsInProgress&&) noexcept;
        RowsInProgress& operator=(const RowsInProgress&);
        RowsInProgress& operator=(RowsInProgress&&) noexcept;
        ~RowsInProgress();
    };
    bool TakeKept();     // texels of the same file still in memory
    void DecodeWhole();  // through the codec's whole decode
    bool StartRows();    // false when the codec does not read this file by rows
    void Decoded(std::vector<uint32_t> texels);

    static uint64_t NextVersion();
    uint64_t version_ = NextVersion();
    uint64_t previous_ = 0;
    TexelRect changed_;
    uint64_t filledVersion_ = 0;
    uint32_t filledValue_ = 0;
    std::string pendingFile_;
    RowsInProgress rows_;
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;               // in texels of the texture, x/y = top-left corner
    Vec2 pivot{0.5f, 0.5f};  // share of the rect, (0,0) = bottom-left
    float pixelsPerUnit = 100;

    Vec2 nativeSize() const { return {rect.w, rect.h}; }  // texels
    Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }

    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, float pixelsPerUnit = 100,
                                          Vec2 pivot = {0.5f, 0.5f});
};

// A PNG read a band of rows at a time (Texture2D::DecodeRows). A codec opens a file this way
// only when its rows as stored are the texels its whole decode gives.
class ImageRows {
public:
    virtual ~ImageRows() = default;
    // Decodes the next `rows` rows (fewer at the end) into `texels`, which holds every row of the
    // image: the number of rows read so far, or -1 with `error` set.
    virtual int Read(int rows, uint32_t* texels, std::string& error) = 0;
};

// PNG files come through the backend's image codec (the engine itself links no image library).
struct ImageCodec {
    using DecodeFn = std::shared_ptr<Texture2D> (*)(const std::string& file, std::string& error);
    using EncodeFn = bool (*)(const Texture2D& tex, const std::string& file, std::string& error);
    // nullptr when the file is not read by rows (its size is not `width` x `height`, or its
    // format needs the whole decode's conversions), or cannot be opened.
    using OpenRowsFn = std::unique_ptr<ImageRows> (*)(const std::string& file, int width, int height);
    // Without a row reader every decode is whole.
    static void Install(DecodeFn decode, EncodeFn encodePng, OpenRowsFn openRows = nullptr);
    static bool Installed();
    static std::shared_ptr<Texture2D> LoadFile(const std::string& file);  // nullptr + log on failure
    static bool SavePng(const Texture2D& tex, const std::string& file);
};

// Registers the Texture2D and Sprite loaders with Resources: resource path + ".png"; an optional
// resource path + ".sprite.json" beside it gives {"pivot":[x,y],"pixelsPerUnit":n}.
void RegisterRenderLoaders();

}  // namespace cb
