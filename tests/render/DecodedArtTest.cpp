// Art a scene load dropped and the next scene asks for again comes back with the same texels
// without a second decode; art whose file changed is decoded again.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "platform/assets/AssetBackends.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

int g_decodes = 0;

// A decoder that tells its decodes apart: every texel of the n-th decode is n.
std::shared_ptr<Texture2D> CountingDecode(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) {
        error = "short file";
        return nullptr;
    }
    auto be = [&](int at) { return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]); };
    return std::make_shared<Texture2D>(be(16), be(20), uint32_t(++g_decodes));
}

bool NoEncode(const Texture2D&, const std::string&, std::string& error) {
    error = "not in this test";
    return false;
}

// The start of a PNG: signature and header chunk, all the size reader looks at.
void WritePngHeader(const fs::path& file, int w, int h, int padding = 0) {
    std::ofstream out(file, std::ios::binary);
    const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int v : {w, h}) {
        const char be[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out.write(be, 4);
    }
    out << std::string(size_t(5 + padding), '\0');
}

struct DecodedArtTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cb_decoded_art_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir / "Icons");
        Resources::SetRoot(dir.string());
        Resources::ClearCache();
        RegisterRenderLoaders();
        ImageCodec::Install(&CountingDecode, &NoEncode);
        g_decodes = 0;
    }
    void TearDown() override {
        Resources::ClearCache();
        InstallAssetBackends();
        fs::remove_all(dir);
    }
    // What a scene's first draw of the icon sees, after the last scene's textures went.
    uint32_t DrawIcon(const std::string& path) {
        Resources::UnloadUnusedAssets();
        auto tex = Resources::Load<Texture2D>(path);
        EXPECT_TRUE(tex && tex->decodePending()) << path;
        if (!tex) return 0;
        tex->EnsureDecoded();
        EXPECT_EQ(tex->pixels.size(), size_t(tex->width) * size_t(tex->height));
        return tex->pixels.empty() ? 0 : tex->pixels[0];
    }
};

}  // namespace

TEST_F(DecodedArtTest, AReloadedIconIsNotDecodedAgainUntilItsFileChanges) {
    WritePngHeader(dir / "Icons/undo.png", 8, 4);
    WritePngHeader(dir / "Icons/retry.png", 4, 4);
    EXPECT_EQ(DrawIcon("Icons/undo"), 1u);
    EXPECT_EQ(DrawIcon("Icons/retry"), 2u);
    EXPECT_EQ(DrawIcon("Icons/undo"), 1u) << "the same texels, from memory";
    EXPECT_EQ(DrawIcon("Icons/retry"), 2u);
    EXPECT_EQ(g_decodes, 2);

    WritePngHeader(dir / "Icons/undo.png", 8, 4, 3);  // the content was rebuilt meanwhile
    EXPECT_EQ(DrawIcon("Icons/undo"), 3u);
    WritePngHeader(dir / "Icons/retry.png", 6, 6);
    EXPECT_EQ(DrawIcon("Icons/retry"), 4u);
    EXPECT_EQ(g_decodes, 4);
}

// The memory kept is bounded: art too large for it is decoded every time, and past the budget
// the art used longest ago goes first.
TEST_F(DecodedArtTest, KeepsABoundedAmountOfArt) {
    WritePngHeader(dir / "Icons/huge.png", 1024, 1024);  // 4 MB, half the budget
    EXPECT_EQ(DrawIcon("Icons/huge"), 1u);
    EXPECT_EQ(DrawIcon("Icons/huge"), 2u);

    // Nine 1 MB pictures: the first goes when the ninth comes.
    for (int i = 0; i < 9; ++i) WritePngHeader(dir / ("Icons/p" + std::to_string(i) + ".png"), 512, 512);
    for (int i = 0; i < 9; ++i) DrawIcon("Icons/p" + std::to_string(i));
    const int decoded = g_decodes;
    DrawIcon("Icons/p8");
    EXPECT_EQ(g_decodes, decoded) << "the latest is kept";
    DrawIcon("Icons/p0");
    EXPECT_EQ(g_decodes, decoded + 1) << "the oldest went";
}
