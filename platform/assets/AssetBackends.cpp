#include "platform/assets/AssetBackends.h"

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
#include "platform/assets/TextRasterizer.h"

namespace cb {

namespace {

// PNGs through libpng's simple interface, straight to and from the texture's RGBA bytes (the
// art is all PNG).
std::shared_ptr<Texture2D> Decode(const std::string& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = image.message;
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        error = "image size out of range";
        return nullptr;
    }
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
    if (std::fclose(out) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    return ok;
}

class FreeTypeFonts : public FontBackend {
public:
    int LineHeight(const std::string& file, int px) override {
        TextRasterizer::Face* f = Get(file, px);
        return f ? TextRasterizer::Height(*f) : px;
    }
    int Ascent(const std::string& file, int px) override {
        TextRasterizer::Face* f = Get(file, px);
        return f ? TextRasterizer::Ascent(*f) : px;
    }
    // Text is laid out again every frame: a width once shaped is kept (a bounded number of them).
    int MeasureWidth(const std::string& file, int px, const std::string& text) override {
        TextRasterizer::Face* f = Get(file, px);
        if (!f || text.empty()) return 0;
        auto key = std::make_tuple(f, text);
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int w = text_.Width(*f, text);
        if (widths_.size() >= kMaxWidths) widths_.clear();
        widths_.emplace(std::move(key), w);
        return w;
    }
    std::shared_ptr<Texture2D> RenderLine(const std::string& file, int px, const std::string& text) override {
        TextRasterizer::Face* f = Get(file, px);
        if (!f || text.empty()) return nullptr;
        auto t = std::make_shared<Texture2D>();
        if (!text_.Render(*f, text, t->width, t->height, t->pixels)) return nullptr;
        t->MarkChanged();
        return t;
    }

private:
    TextRasterizer::Face* Get(const std::string& file, int px) {
        px = std::max(1, std::min(px, 1000));
        std::string why;
        TextRasterizer::Face* f = text_.Open(file, px, &why);
        if (!f && !why.empty()) Log::Error("Cannot open the font " + file + ": " + why);
        return f;
    }
    TextRasterizer text_;
    static constexpr size_t kMaxWidths = 4096;
    std::map<std::tuple<TextRasterizer::Face*, std::string>, int> widths_;
};

}  // namespace

void InstallAssetBackends() {
    static bool done = false;
    if (done) return;
    done = true;
    ImageCodec::Install(&Decode, &EncodePng);
    static FreeTypeFonts fonts;
    FontBackend::SetCurrent(&fonts);
    RegisterRenderLoaders();
    RegisterAudioLoaders();
}

}  // namespace cb
