// The rasteriser's runs that blend several pixels at once give what its pixel-by-pixel path gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/Rasterizer.h"

using namespace cb;

// A translucent flat triangle with no mask is blended a run at a time; with an Outside mask that
// marks nothing under it, the same triangle is blended pixel by pixel. Over a background of every
// kind of pixel (random premultiplied colours, opaque and not) both must match exactly, for the
// alphas at and next to the ends of the range.
TEST(Rasterizer, TranslucentFlatRunsMatchThePixelByPixelBlend) {
    const int W = 67, H = 40;
    std::mt19937 rng(5);
    std::vector<uint32_t> background(size_t(W) * H);
    for (uint32_t& p : background) {
        uint32_t a = rng() % 256, r = rng() % (a + 1), g = rng() % (a + 1), b = rng() % (a + 1);
        p = r | (g << 8) | (b << 16) | (a << 24);
    }
    RVert v0{1.3f, 0.2f, 0, 0}, v1{66.1f, 5.7f, 0, 0}, v2{20.4f, 39.6f, 0, 0};
    RVert m0{0, 0, 0, 0}, m1{1, 0, 0, 0}, m2{0, 1, 0, 0};  // a mask in a corner the triangle misses
    for (uint32_t alpha : {1u, 2u, 77u, 128u, 200u, 254u}) {
        SCOPED_TRACE(alpha);
        RPaint paint;
        paint.color = (alpha / 3) | ((alpha / 2) << 8) | (alpha << 16) | (alpha << 24);
        std::vector<uint32_t> runs = background, pixels = background;
        Rasterizer r;
        r.Begin(runs.data(), W, H);
        r.Triangle(v0, v1, v2, paint);
        r.Begin(pixels.data(), W, H);
        r.MaskTriangle(m0, m1, m2, nullptr, 0);
        paint.mask = RPaint::Outside;
        r.Triangle(v0, v1, v2, paint);
        r.ClearMask();
        EXPECT_EQ(runs, pixels);
        EXPECT_NE(runs, background);
    }
}
