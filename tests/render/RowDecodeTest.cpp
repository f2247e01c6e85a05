// Art decoded a band of rows at a time ends with the texels a whole decode gives, whatever the
// file; only files whose stored rows are those texels go by rows, the others are decoded whole.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "platform/assets/AssetBackends.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// How a fixture is stored.
enum class Stored { Rgba, RgbaWithGamma, RgbaInterlaced, Rgb };

bool Write(png_structp png, png_infop info, std::FILE* out, int w, int h, png_bytepp rows, Stored how) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 how == Stored::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 how == Stored::RgbaInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (how == Stored::RgbaWithGamma) png_set_gAMA(png, info, 1.0);  // linear: the whole decode converts
    png_write_info(png, info);
    if (how == Stored::RgbaInterlaced) png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Writes `texels` (RGBA) through libpng's writer, stored as `how`.
bool WritePng(const fs::path& file, int w, int h, const std::vector<uint32_t>& texels, Stored how) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> rows(size_t(w) * size_t(h) * 4);
    std::vector<png_bytep> at(static_cast<size_t>(h));
    const int channels = how == Stored::Rgb ? 3 : 4;
    for (int y = 0; y < h; ++y) {
        at[size_t(y)] = rows.data() + size_t(y) * size_t(w) * size_t(channels);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                at[size_t(y)][x * channels + c] = png_byte(texels[size_t(y) * size_t(w) + size_t(x)] >> (8 * c));
    }
    const bool ok = Write(png, info, out, w, h, at.data(), how);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return ok;
}

std::vector<uint32_t> Pattern(int w, int h) {
    std::vector<uint32_t> t(size_t(w) * size_t(h));
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = PackRGBA(uint8_t(i * 37), uint8_t(i * 11 + 3), uint8_t(255 - i * 5), uint8_t(i % 7 == 0 ? 0 : 40 + i));
    return t;
}

// A loaded texture not yet decoded, as Resources lists one.
Texture2D Pending(const fs::path& file, int w, int h) {
    Texture2D t;
    t.width = w;
    t.height = h;
    t.DecodeLater(file.string());
    return t;
}

// Calls of DecodeRows with a band of `texels` until nothing is pending.
int DecodeByRows(Texture2D& t, size_t texels) {
    int calls = 1;
    while (!t.DecodeRows(texels)) ++calls;
    return calls;
}

struct RowDecodeTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cb_row_decode_" + std::to_string(::getpid()));
    void SetUp() override {
        InstallAssetBackends();
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RowDecodeTest, EveryStoredFormEndsWithTheWholeDecodesTexelsAndOnlyPlainRgbaGoesByRows) {
    const int w = 7, h = 5;
    const struct {
        Stored how;
        const char* name;
        int calls;  // with a band of two rows
    } cases[] = {{Stored::Rgba, "rgba", 3},
                 {Stored::RgbaWithGamma, "gamma", 1},
                 {Stored::RgbaInterlaced, "interlaced", 1},
                 {Stored::Rgb, "rgb", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".png");
        ASSERT_TRUE(WritePng(file, w, h, Pattern(w, h), c.how));
        auto whole = ImageCodec::LoadFile(file.string());
        ASSERT_TRUE(whole);
        Texture2D t = Pending(file, w, h);
        EXPECT_EQ(DecodeByRows(t, 2 * w), c.calls);
        EXPECT_FALSE(t.decodePending());
        EXPECT_EQ(t.pixels, whole->pixels);
    }
}

// Drawn before the rows are all in: the texture finishes its decode then, with the same texels; a
// copy made meanwhile decodes by itself.
TEST_F(RowDecodeTest, ATextureNeededHalfwayFinishesItsRows) {
    const int w = 9, h = 12;
    const fs::path file = dir / "halfway.png";
    std::vector<uint32_t> texels = Pattern(w, h);
    ASSERT_TRUE(WritePng(file, w, h, texels, Stored::Rgba));
    Texture2D t = Pending(file, w, h);
    ASSERT_FALSE(t.DecodeRows(size_t(w) * 4));
    ASSERT_FALSE(t.DecodeRows(size_t(w) * 4));
    Texture2D copy = t;
    EXPECT_TRUE(t.decodePending()) << "no half-read texels are shown";
    t.EnsureDecoded();
    EXPECT_FALSE(t.decodePending());
    EXPECT_EQ(t.pixels, texels);
    copy.EnsureDecoded();
    EXPECT_EQ(copy.pixels, texels);
}

// A file cut short in its image data: the rows that read are dropped and the texture ends as a
// whole decode of that file leaves it, clear, with the whole decode's log line.
TEST_F(RowDecodeTest, AFileCutShortEndsClearAsAWholeDecodeLeavesIt) {
    const int w = 64, h = 64;
    const fs::path file = dir / "cut.png";
    ASSERT_TRUE(WritePng(file, w, h, Pattern(w, h), Stored::Rgba));
    fs::resize_file(file, fs::file_size(file) / 2);
    std::vector<std::string> lines;
    Log::SetHook([&](std::string_view line) { lines.emplace_back(line); });
    Texture2D t = Pending(file, w, h);
    DecodeByRows(t, size_t(w));
    Log::SetHook(nullptr);
    EXPECT_FALSE(t.decodePending());
    EXPECT_EQ(t.pixels, std::vector<uint32_t>(size_t(w) * size_t(h), 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot read image " + file.string()), std::string::npos) << lines[0];
}

// Every picture the game ships goes by rows and ends with the texels of its whole decode.
TEST_F(RowDecodeTest, TheShippedArtDecodesByRowsToTheSameTexels) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(COLORBOOK_CONTENT_DIR)) {
        if (e.path().extension() != ".png") continue;
        SCOPED_TRACE(e.path().string());
        auto whole = ImageCodec::LoadFile(e.path().string());
        ASSERT_TRUE(whole);
        // A copy in another folder, so that no decode of the same file kept in memory answers.
        const fs::path file = dir / ("art" + std::to_string(files++) + ".png");
        fs::copy_file(e.path(), file);
        Texture2D t = Pending(file, whole->width, whole->height);
        EXPECT_EQ(DecodeByRows(t, size_t(whole->width) * 64), (whole->height + 63) / 64);
        EXPECT_EQ(t.pixels, whole->pixels);
        fs::remove(file);
    }
    EXPECT_GT(files, 100);
}

}  // namespace
