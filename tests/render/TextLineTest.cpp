// Text lines as the game has always drawn them (the figures are those of the lines the game drew
// before it rasterised text itself): the line box, the ink in it, and what bad fonts do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontBackend.h"
#include "platform/assets/AssetBackends.h"

using namespace cb;

namespace {

const std::string kFonts = "/usr/share/fonts/truetype/comfortaa/";

struct Line {
    const char* font;
    int px;
    const char* text;
    int width, height;
    long alphaSum, inked;  // the sum of the texels' alpha, and how many have any
};

FontBackend& Fonts() {
    InstallAssetBackends();
    return *FontBackend::Current();
}

}  // namespace

TEST(TextLine, LinesKeepTheirBoxAndInk) {
    const Line lines[] = {
        {"Comfortaa-Bold", 48, "WELL DONE!", 324, 54, 942659, 4491},
        {"Comfortaa-Regular", 27, "Trace it. Colour it. Love it.", 350, 31, 344884, 2010},
        {"Comfortaa-Bold", 90, "12.3k", 214, 101, 1183686, 5193},
        // Ink below the font's height (7 at this size) makes the box taller, ink above the ascent too.
        {"Comfortaa-Bold", 6, "Settings", 26, 8, 11859, 124},
        {"Comfortaa-Bold", 14, "\xc3\x84\xc3\x96\xc3\x9c", 34, 18, 30800, 236},
        {"Comfortaa-Bold", 40, "jy", 37, 45, 89587, 459},
        // Kerned: narrower than its two letters apart.
        {"Comfortaa-Regular", 32, "AV", 44, 36, 67486, 389},
        {"Comfortaa-Regular", 32, "A", 23, 36, 37408, 210},
        {"Comfortaa-Regular", 32, "V", 23, 36, 30078, 179},
        // Spaces have no ink but their advance.
        {"Comfortaa-Bold", 20, "   ", 18, 23, 0, 0},
    };
    FontBackend& fonts = Fonts();
    for (const Line& l : lines) {
        const std::string file = kFonts + l.font + ".ttf";
        SCOPED_TRACE(std::string(l.font) + " " + std::to_string(l.px) + " \"" + l.text + "\"");
        EXPECT_EQ(fonts.MeasureWidth(file, l.px, l.text), l.width);
        auto t = fonts.RenderLine(file, l.px, l.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, l.width);
        EXPECT_EQ(t->height, l.height);
        long sum = 0, inked = 0;
        bool white = true;
        for (uint32_t texel : t->pixels) {
            sum += texel >> 24;
            inked += (texel >> 24) != 0;
            white = white && (texel & 0xFFFFFFu) == 0xFFFFFFu;
        }
        EXPECT_EQ(sum, l.alphaSum);
        EXPECT_EQ(inked, l.inked);
        EXPECT_TRUE(white) << "the ink is white; only its alpha varies";
    }
    EXPECT_EQ(fonts.LineHeight(kFonts + "Comfortaa-Bold.ttf", 48), 54);
    EXPECT_EQ(fonts.Ascent(kFonts + "Comfortaa-Bold.ttf", 48), 43);
}

TEST(TextLine, ABadFontIsLoggedOnceAndDrawsNothing) {
    FontBackend& fonts = Fonts();
    std::vector<std::string> logged;
    Log::SetHook([&](std::string_view l) { logged.emplace_back(l); });
    const std::string missing = "/nonexistent/font.ttf";
    const std::string notAFont = (std::filesystem::temp_directory_path() / "colorbook-not-a-font.ttf").string();
    std::ofstream(notAFont) << "not a font";
    for (int i = 0; i < 3; ++i) {
        for (const std::string& f : {missing, notAFont}) {
            EXPECT_EQ(fonts.RenderLine(f, 20, "Hello"), nullptr);
            EXPECT_EQ(fonts.MeasureWidth(f, 20, "Hello"), 0);
            EXPECT_EQ(fonts.LineHeight(f, 20), 20);  // the pixel size stands in
        }
    }
    Log::SetHook(nullptr);
    std::filesystem::remove(notAFont);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find(missing), std::string::npos);
    EXPECT_NE(logged[1].find(notAFont), std::string::npos);
    // Nothing to draw is no line at all.
    EXPECT_EQ(fonts.RenderLine(kFonts + "Comfortaa-Bold.ttf", 20, ""), nullptr);
    EXPECT_EQ(fonts.MeasureWidth(kFonts + "Comfortaa-Bold.ttf", 20, ""), 0);
}
