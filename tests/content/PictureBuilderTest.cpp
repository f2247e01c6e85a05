#include "content/converter/PictureBuilder.h"
#include "content/converter/Svg.h"
#include "content/converter/Tessellate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace cb::conv {
namespace {

namespace fs = std::filesystem;

std::string WriteTemp(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / (name + std::to_string(::getpid()) + ".svg");
    std::ofstream(p) << text;
    return p.string();
}

// A big square sky with a sun drawn over it (a ring: even-odd hole), one outline loop, two
// short lines, an eye dot.
const char* kArt = R"~(<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
<g id="color">
  <rect x="6" y="6" width="60" height="60" fill="#92D3F5"/>
  <g transform="translate(36 36)"><path fill="#FCEA2B" fill-rule="evenodd" d="M-15 0a15 15 0 1 0 30 0a15 15 0 1 0 -30 0Z M-5 0a5 5 0 1 0 10 0a5 5 0 1 0 -10 0Z"/></g>
</g>
<g id="line">
  <rect x="6" y="6" width="60" height="60" fill="none" stroke="#000" stroke-width="2"/>
  <path fill="none" stroke="#000" stroke-width="2" d="M10 60 L30 60"/>
  <path fill="none" stroke="#000" stroke-width="2" d="M30 60 L40 50"/>
  <circle cx="50" cy="20" r="2" fill="#000"/>
</g></svg>)~";

TEST(PictureBuilder, AreasSegmentsAndSceneryFromArt) {
    std::string path = WriteTemp("cb_art_", kArt);
    SvgArt art;
    std::string err;
    ASSERT_TRUE(LoadSvg(path, 0.05, art, err)) << err;
    BuildOptions opt;
    opt.eraser = true;
    opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
    PictureTemplate pic;
    BuildStats st;
    ASSERT_TRUE(BuildPicture(art, opt, pic, st, err)) << err;
    ASSERT_EQ(pic.areas.size(), 2u);
    // The sky comes first (larger) and has the sun's disc cut out; the sun keeps its hole.
    double s2 = st.worldPerSvg * st.worldPerSvg;
    const double kPi = 3.14159265358979;
    EXPECT_NEAR(pic.areas[0].refArea, (3600 - kPi * 225 + kPi * 25) * s2, 0.01 * 3600 * s2);
    EXPECT_NEAR(pic.areas[1].refArea, kPi * 200 * s2, 0.01 * kPi * 200 * s2);
    for (const PicArea& a : pic.areas) {
        int same = 0;
        for (const PicColor& c : a.colors) same += SameColor(c, a.correct);
        EXPECT_EQ(same, 1);
        EXPECT_EQ(a.colors.size(), 3u);
    }
    EXPECT_FLOAT_EQ(pic.areas[1].correct.r, 252 / 255.f);
    // The sun's MidPoint lies in the ring, not in its hole.
    float r = std::hypot(pic.areas[1].MidPoint.x, pic.areas[1].MidPoint.y) / static_cast<float>(st.worldPerSvg);
    EXPECT_GT(r, 5.5f);
    EXPECT_LT(r, 14.5f);
    // The outline square is one closed segment; the two touching lines are joined into one.
    ASSERT_EQ(pic.segments.size(), 2u);
    EXPECT_TRUE(pic.segments[0].closed);
    EXPECT_FALSE(pic.segments[1].closed);
    for (const PicSegment& s : pic.segments) {
        EXPECT_GE(s.points.size(), 2u);
        EXPECT_NEAR(s.width, 2 * st.worldPerSvg, 1e-3);
        for (size_t i = 1; i < s.points.size(); ++i)
            EXPECT_LE(std::hypot(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y), 0.2501);
    }
    EXPECT_TRUE(pic.segments[0].hasStray || pic.segments[1].hasStray);
    EXPECT_TRUE(pic.ereaser.present);
    // The eye dot is scenery revealed by the nearest segment.
    ASSERT_EQ(pic.scenery.size(), 1u);
    EXPECT_EQ(pic.scenery[0].revealKind, PicRevealKind::Segment);
    fs::remove(path);
}

TEST(PictureBuilder, MalformedArtFailsWithReason) {
    struct Case { const char* svg; const char* reason; };
    const Case cases[] = {
        {"<svg><g id=\"color\">", "malformed XML"},
        {"<svg viewBox=\"0 0 72 72\"><g id=\"line\"/></svg>", "no <g id=\"color\"> layer"},
        {"<svg><g id=\"color\"><path d=\"M0 0 Q1\"/></g><g id=\"line\"/></svg>", "bad quadratic"},
        {"<svg><g id=\"color\"><text>hi</text></g><g id=\"line\"/></svg>", "unsupported element"},
        {"<svg><g id=\"color\" transform=\"spin(3)\"/><g id=\"line\"/></svg>", "bad transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        std::string path = WriteTemp("cb_bad_", c.svg);
        SvgArt art;
        std::string err;
        EXPECT_FALSE(LoadSvg(path, 0.05, art, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        fs::remove(path);
    }
}

}  // namespace
}  // namespace cb::conv
