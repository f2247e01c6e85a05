#include "platform/assets/AssetBackends.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

// A PNG read a band of rows at a time through libpng's row reader, for the 8-bit RGBA files
// without interlacing or colour-space chunks that the art is: the simple interface gives such a
// file's rows as they are stored, so the texels are those of Decode. Any other file is left to
// Decode (nullptr).
class PngRows final : public ImageRows {
public:
    static std::unique_ptr<ImageRows> Open(const std::string& file, int width, int height) {
        std::unique_ptr<PngRows> rows(new PngRows);
        rows->file_ = std::fopen(file.c_str(), "rb");
        if (!rows->file_) return nullptr;
        rows->png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, rows.get(), &PngRows::Fail, &PngRows::Warn);
        rows->info_ = rows->png_ ? png_create_info_struct(rows->png_) : nullptr;
        if (!rows->info_ || !rows->Begin(width, height)) return nullptr;
        return rows;
    }
    ~PngRows() override {
        if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
        if (file_) std::fclose(file_);
    }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    int Read(int rows, uint32_t* texels, std::string& error) override {
        const int end = std::min(height_, next_ + std::max(1, rows));
        if (setjmp(png_jmpbuf(png_))) {
            error = message_;
            return -1;
        }
        for (; next_ < end; ++next_)
            png_read_row(png_, reinterpret_cast<png_bytep>(texels + size_t(next_) * size_t(width_)), nullptr);
        if (next_ == height_ && !ended_) {
            ended_ = true;
            png_read_end(png_, nullptr);  // the rest of the file checks out as a whole decode's does
        }
        return next_;
    }

private:
    PngRows() = default;
    bool Begin(int width, int height) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file_);
        png_read_info(png_, info_);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR(png_, info_, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        const png_uint_32 colourSpace = PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP | PNG_INFO_sRGB;
        width_ = int(w);
        height_ = int(h);
        return width_ == width && height_ == height && depth == 8 && type == PNG_COLOR_TYPE_RGB_ALPHA &&
               interlace == PNG_INTERLACE_NONE && png_get_valid(png_, info_, colourSpace) == 0;
    }
    static void Fail(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngRows*>(png_get_error_ptr(png));
        std::snprintf(self->message_, sizeof self->message_, "%s", message);
        png_longjmp(png, 1);
    }
    static void Warn(png_structp, png_const_charp) {}

    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0, height_ = 0, next_ = 0;
    bool ended_ = false;
    char message_[160] = "unreadable image";
};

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
    // The codec every time, so that a test that put in its own gets this one back.
    ImageCodec::Install(&Decode, &EncodePng, &PngRows::Open);
    static bool done = false;
    if (done) return;
    done = true;
    static FreeTypeFonts fonts;
    FontBackend::SetCurrent(&fonts);
    RegisterRenderLoaders();
    RegisterAudioLoaders();
}

}  // namespace cb
