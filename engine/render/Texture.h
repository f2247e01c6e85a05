#pragma once
// Pictures in memory. A texture is RGBA8 texels, row 0 at the top; a sprite is a rectangle of a
// texture with a pivot and a size in world units. Paint textures change every frame while the
// player rubs, so whoever writes texels calls MarkChanged() and the renderer re-reads only the
// textures whose version moved.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace cb {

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
    uint32_t GetPixel(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void SetPixel(int x, int y, uint32_t v) { pixels[size_t(y) * width + x] = v; }
    void Fill(uint32_t v);

    // Bumped after the texels were written; the renderer compares it with what it last read.
    // Versions are unique across all textures, so a texture at the address of a freed one never
    // passes for it.
    uint64_t version() const { return version_; }
    void MarkChanged() { version_ = NextVersion(); }

private:
    static uint64_t NextVersion();
    uint64_t version_ = NextVersion();
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // in texels of the texture, x/y = top-left corner
    Vec2 pivot{0.5f, 0.5f};     // share of the rect, (0,0) = bottom-left
    float pixelsPerUnit = 100;

    Vec2 nativeSize() const { return {rect.w, rect.h}; }  // texels
    Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }

    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, float pixelsPerUnit = 100,
                                          Vec2 pivot = {0.5f, 0.5f});
};

// PNG files come through the backend's image codec (the engine itself links no image library).
struct ImageCodec {
    using DecodeFn = std::shared_ptr<Texture2D> (*)(const std::string& file, std::string& error);
    using EncodeFn = bool (*)(const Texture2D& tex, const std::string& file, std::string& error);
    static void Install(DecodeFn decode, EncodeFn encodePng);
    static bool Installed();
    static std::shared_ptr<Texture2D> LoadFile(const std::string& file);  // nullptr + log on failure
    static bool SavePng(const Texture2D& tex, const std::string& file);
};

// Registers the Texture2D and Sprite loaders with Resources: resource path + ".png"; an optional
// resource path + ".sprite.json" beside it gives {"pivot":[x,y],"pixelsPerUnit":n}.
void RegisterRenderLoaders();

}  // namespace cb
