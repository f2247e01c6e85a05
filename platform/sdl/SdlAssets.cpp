/*
 * Supplies the engine's image codec through libpng and its font backend through SDL2_ttf. Both
 * produce textures whose pixels lie in memory as the bytes red, green, blue, alpha. Fonts are
 * opened on first use and stay open as long as the backend, which lets measured widths be cached
 * under the font's pointer. The install function must run before images are decoded or text is
 * drawn through these backends.
 */
#include "platform/sdl/SdlAssets.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/FontBackend.h"
#include "engine/render/Texture.h"

namespace cb {

namespace {

// Copies the surface into a new texture; the caller still owns and frees the surface. Null when
// the conversion to RGBA fails.
std::shared_ptr<Texture2D> FromSurface(SDL_Surface* s) {
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The text renderer's own format: red and blue trade places on the way in, in one pass.
        auto t = std::make_shared<Texture2D>(s->w, s->h);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // The pitch is in bytes and may be larger than the row's texels, so each row's start
            // is found through a byte pointer.
            const auto* src =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
            uint32_t* dst = t->pixels.data() + size_t(y) * s->w;
            for (int x = 0; x < s->w; ++x) {
                uint32_t v = src[x];  // 0xAARRGGBB
                // Alpha and green stay, red and blue swap: 0x80112233 gives 0x80002200 | 0x11 |
                // 0x330000 = 0x80332211, which a little-endian machine stores as 11 22 33 80.
                dst[x] = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
            }
        }
        SDL_UnlockSurface(s);
        t->MarkChanged();
        return t;
    }
    // RGBA32 names the byte order in memory, not the order within a 32-bit number, so the rows can
    // be copied as they are.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    auto t = std::make_shared<Texture2D>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(t->pixels.data() + size_t(y) * rgba->w,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t->MarkChanged();
    return t;
}

// PNGs through libpng's simple interface, straight to and from the texture's RGBA bytes (the
// art is all PNG; libpng is loaded anyway, for the fonts).
std::shared_ptr<Texture2D> Decode(const std::string& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size can be checked before memory is taken for the pixels.
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = image.message;
        return nullptr;
    }
    // At the upper limit a texture takes 16384 x 16384 x 4 bytes, 1 GiB. The image has to be freed
    // on this path because the read is never finished.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        error = "image size out of range";
        return nullptr;
    }
    // Asking for this format makes libpng expand palette, grey and 16-bit files to four 8-bit
    // channels. The row stride of 0 passed below means rows without padding, as the texture has
    // them.
    image.format = PNG_FORMAT_RGBA;
    auto t = std::make_shared<Texture2D>(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, t->pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    t->MarkChanged();
    return t;
}

bool EncodePng(const Texture2D& tex, const std::string& file, std::string& error) {
    // The writer reads width x height texels whatever the vector holds, so a short one is refused.
    // The cast makes the product a size_t before it could overflow an int.
    if (tex.width <= 0 || tex.height <= 0 || tex.pixels.size() < size_t(tex.width) * tex.height) {
        error = "empty image";
        return false;
    }
    // Through our own stream, so that a write the disk refuses (full, gone) is seen when the
    // stream is closed and the buffered rest goes out.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(tex.width);
    image.height = png_uint_32(tex.height);
    image.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_stdio(&image, out, 0, tex.pixels.data(), 0, nullptr) != 0;
    if (!ok) error = image.message;
    png_image_free(&image);
    // The stream is closed even after a failed encode, but then libpng's message is kept as the
    // first cause.
    if (std::fclose(out) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    return ok;
}

// Each call finds its font through Get, which may give null; callers then fall back to the pixel
// size for heights, 0 for widths and no texture for a line.
class TtfBackend : public FontBackend {
public:
    ~TtfBackend() override {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
    }
    int LineHeight(const std::string& file, int px) override {
        TTF_Font* f = Get(file, px);
        return f ? TTF_FontHeight(f) : px;
    }
    int Ascent(const std::string& file, int px) override {
        TTF_Font* f = Get(file, px);
        return f ? TTF_FontAscent(f) : px;
    }
    // Text is laid out again every frame: a width once shaped is kept (a bounded number of them).
    int MeasureWidth(const std::string& file, int px, const std::string& text) override {
        TTF_Font* f = Get(file, px);
        if (!f || text.empty()) return 0;
        auto key = std::make_tuple(f, text);
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
        // When 4096 widths are held the whole map is dropped, which costs some measuring again but
        // needs no record of age.
        if (widths_.size() >= kMaxWidths) widths_.clear();
        widths_.emplace(std::move(key), w);
        return w;
    }
    std::shared_ptr<Texture2D> RenderLine(const std::string& file, int px, const std::string& text) override {
        TTF_Font* f = Get(file, px);
        if (!f || text.empty()) return nullptr;
        // The blended surface is ARGB8888, so it takes the one-pass path in FromSurface.
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        auto t = FromSurface(s);
        SDL_FreeSurface(s);
        return t;
    }

private:
    TTF_Font* Get(const std::string& file, int px) {
        // Clamped before the key is made, so sizes 0 and 1 share one font, as do 1000 and 5000.
        px = std::max(1, std::min(px, 1000));
        auto key = std::make_pair(file, px);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), px);
        if (!f) Log::Error("Cannot open the font " + file + ": " + TTF_GetError());
        // A failed open is stored as null too, so it is tried and logged once for a file and size,
        // not at every call.
        fonts_[key] = f;
        return f;
    }
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    static constexpr size_t kMaxWidths = 4096;
    std::map<std::tuple<TTF_Font*, std::string>, int> widths_;
};

}  // namespace

void InstallSdlAssetBackends() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a failed start of SDL2_ttf is not tried again. Images and loaders
    // are still installed in that case.
    done = true;
    ImageCodec::Install(&Decode, &EncodePng);
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
    } else {
        static TtfBackend fonts;
        FontBackend::SetCurrent(&fonts);
    }
    RegisterRenderLoaders();
    RegisterAudioLoaders();
}

}  // namespace cb
