// The saved backdrop gives back exactly the pixels saved into it, alone or with a colour blended
// over them, wherever its cells of one value lie and however a save cuts through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/FrameBackdrop.h"
#include "engine/render/Rasterizer.h"

namespace cb {
namespace {

constexpr int W = 53, H = 41;  // cells cut at the right and bottom edges

// Paper with a stripe of one colour and a patch of noise, as a play screen is mostly made of.
Texture2D Screen(uint32_t paper, uint32_t stripe) {
    Texture2D t(W, H, paper);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (x >= 20 && x < 36) t.SetPixel(x, y, stripe);
            if (x >= 5 && x < 14 && y >= 9 && y < 30) t.SetPixel(x, y, 0xFF000000u | uint32_t(x * 37 + y * 91));
        }
    return t;
}

TEST(FrameBackdrop, GivesBackWhatWasSavedAloneOrWithAColourOverIt) {
    FrameBackdrop backdrop;
    backdrop.SaveUnder(1, W, H);
    const Texture2D first = Screen(0xFFF0E8E0u, 0xFF3050A0u);
    backdrop.Save(first, {0, 0, W, H});
    // A second save under the same calls cuts through cells: its paper differs from the first's.
    Texture2D now = first;
    const Texture2D second = Screen(0xFF102030u, 0xFF3050A0u);
    const ScreenBox cut{7, 5, 45, 27};
    for (int y = cut.y0; y < cut.y1; ++y)
        for (int x = cut.x0; x < cut.x1; ++x)
            now.pixels[size_t(y) * W + size_t(x)] = second.pixels[size_t(y) * W + size_t(x)];
    backdrop.Save(second, cut);
    backdrop.Saved({0, 0, W, H});
    backdrop.EndFrame();
    ASSERT_TRUE(backdrop.Holds({0, 0, W, H}));

    struct Case {
        const char* what;
        ScreenBox box;
        bool blend;
        uint32_t color;
    };
    const Case cases[] = {
        {"copied back, whole", {0, 0, W, H}, false, 0},
        {"copied back, a box off the cells", {3, 2, 50, 39}, false, 0},
        {"half a fade over it", {0, 0, W, H}, true, 0x80604020u},
        {"a faint fade over a box", {1, 17, 52, 40}, true, 0x05050505u},
        {"a clear fade", {9, 9, 30, 33}, true, 0},
        {"an opaque fade", {0, 0, W, H}, true, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        Texture2D frame(W, H, 0xFF777777u);
        Texture2D before = frame;
        if (c.blend) backdrop.RestoreOver(frame, c.box, c.color);
        else backdrop.Restore(frame, c.box);
        // Outside the box the frame is as it was; inside it, the saved pixels (blended).
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            const int x = int(i % W), y = int(i / W);
            const bool in = x >= c.box.x0 && x < c.box.x1 && y >= c.box.y0 && y < c.box.y1;
            uint32_t want = in ? now.pixels[i] : before.pixels[i];
            if (in && c.blend) OverCopy(&now.pixels[i], &want, 1, c.color);
            ASSERT_EQ(frame.pixels[i], want) << c.what << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace cb
