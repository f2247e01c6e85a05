// A texture filled with one value reaches the software renderer without its texels being read:
// its copy, halved levels and flat blocks must come out as those of the same texels read one by
// one, and stay so when part of it changes afterwards.
#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"

using namespace cb;

namespace {

void ExpectSameChains(MipChain& filled, MipChain& read, const char* when) {
    SCOPED_TRACE(when);
    filled.FindFlatRows(1000);
    read.FindFlatRows(1000);
    ASSERT_EQ(filled.maxLevel(), read.maxLevel());
    for (int k = 0; k <= read.maxLevel(); ++k) {
        const Texture2D &a = filled.Level(k), &b = read.Level(k);
        ASSERT_EQ(a.width, b.width) << "level " << k;
        ASSERT_EQ(a.height, b.height) << "level " << k;
        EXPECT_EQ(a.pixels, b.pixels) << "level " << k;
    }
    EXPECT_EQ(filled.Flat().value, read.Flat().value);
}

}  // namespace

TEST(FilledTexture, ReachesTheRendererAsItsTexelsWould) {
    const uint32_t values[] = {PackRGBA(32, 64, 192, 255), PackRGBA(255, 64, 32, 128), 0};
    const int sizes[][2] = {{64, 64}, {37, 23}, {1, 9}};
    for (uint32_t v : values)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << std::hex << v << std::dec << " " << size[0] << "x" << size[1]);
            Texture2D filled(size[0], size[1], 0xFF000000u), read(size[0], size[1], 0xFF000000u);
            TextureCache cf, cr;
            int uploads = 0;
            cf.UploadMips(filled, uploads).Level(2);  // earlier levels made, to be replaced
            cr.UploadMips(read, uploads).Level(2);
            filled.pixels.assign(filled.pixels.size(), v);
            filled.MarkFilled(v);
            uint32_t seen = 0;
            ASSERT_TRUE(filled.filledWith(seen));
            EXPECT_EQ(seen, v);
            read.pixels.assign(read.pixels.size(), v);
            read.MarkChanged();
            ASSERT_FALSE(read.filledWith(seen));
            // A second pair reads the fill but makes no level before the change below.
            TextureCache lf, lr;
            lf.UploadMips(filled, uploads);
            lr.UploadMips(read, uploads);
            ExpectSameChains(cf.UploadMips(filled, uploads), cr.UploadMips(read, uploads), "filled");

            for (Texture2D* t : {&filled, &read}) {
                t->SetPixel(size[0] / 2, size[1] - 1, PackRGBA(1, 2, 3, 200));
                t->MarkChanged({size[0] / 2, size[1] - 1, size[0] / 2 + 1, size[1]});
            }
            EXPECT_FALSE(filled.filledWith(seen)) << "a change after the fill";
            ExpectSameChains(cf.UploadMips(filled, uploads), cr.UploadMips(read, uploads), "one texel changed after");
            ExpectSameChains(lf.UploadMips(filled, uploads), lr.UploadMips(read, uploads), "levels made after");
        }
}
