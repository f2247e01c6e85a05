#include "content/converter/PictureBuilder.h"
#include "content/converter/Svg.h"
#include "content/converter/Tessellate.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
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
    opt.worldScale = 1;  // the layout's own units
    opt.eraser = true;
    opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
    PictureTemplate pic;
    BuildStats st;
    ASSERT_TRUE(BuildPicture(art, opt, pic, st, err)) << err;
    ASSERT_EQ(pic.areas.size(), 3u);
    // The sky comes first (larger) and has the sun's disc cut out; the sun keeps its hole, and the
    // sky seen through it is an area of its own (no pen crosses the ring).
    double s2 = st.worldPerSvg * st.worldPerSvg;
    const double kPi = 3.14159265358979;
    EXPECT_NEAR(pic.areas[0].refArea, (3600 - kPi * 225) * s2, 0.01 * 3600 * s2);
    EXPECT_NEAR(pic.areas[1].refArea, kPi * 200 * s2, 0.01 * kPi * 200 * s2);
    EXPECT_NEAR(pic.areas[2].refArea, kPi * 25 * s2, 0.02 * kPi * 25 * s2);
    EXPECT_EQ(pic.areas[2].correct, pic.areas[0].correct);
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
    // The outline square (20 units round) is cut into two halves; the two touching lines are
    // joined into one.
    ASSERT_EQ(pic.segments.size(), 3u);
    for (const PicSegment& s : pic.segments) EXPECT_FALSE(s.closed);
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

// OpenMoji often draws a line twice; each copy must be traced once, not joined into a line that
// goes round twice. The frame in the color layer sets the scale: 60 art units are 5 world units.
TEST(PictureBuilder, LinesDrawnTwiceAreTracedOnce) {
    const double kPi = 3.14159265358979, kWorld = 5.0 / 60;
    const std::string circle = "M16 36a20 20 0 1 0 40 0a20 20 0 1 0 -40 0";  // open, ends meet
    auto path = [](const std::string& d) {
        return "<path fill=\"none\" stroke=\"#000\" stroke-width=\"2\" d=\"" + d + "\"/>";
    };
    struct Case {
        const char* what;
        std::string lines;
        size_t segments;
        double length;  // art units, all segments together
    };
    const Case cases[] = {
        {"the same path twice", path(circle) + path(circle), 1, 40 * kPi},
        {"a reversed copy", path(circle) + path("M16 36a20 20 0 1 1 40 0a20 20 0 1 1 -40 0"), 1, 40 * kPi},
        {"a copy off by a fraction of the width", path(circle) + path("M16.3 36.2a20 20 0 1 0 40 0a20 20 0 1 0 -40 0"),
         1, 40 * kPi},
        {"half of it again", path("M16 36a20 20 0 1 0 40 0") + path(circle), 1, 40 * kPi},
        // The polyline's bottom runs along the rectangle's top: only its two legs are left.
        {"an edge shared by a rectangle and a polyline",
         "<rect x=\"16\" y=\"40\" width=\"40\" height=\"10\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>"
         "<polyline fill=\"none\" stroke=\"#000\" stroke-width=\"2\" points=\"20,20 20,40 52,40 52,20\"/>",
         3, 100 + 40},
        // Down one side and straight back up it before going round.
        {"a polygon that doubles back on itself",
         "<polygon fill=\"none\" stroke=\"#000\" stroke-width=\"2\" points=\"30,30 30,50 30,10 50,10 50,30\"/>", 1,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file =
            WriteTemp("cb_twice_",
                      "<svg viewBox=\"0 0 72 72\" xmlns=\"http://www.w3.org/2000/svg\">"
                      "<g id=\"color\"><rect x=\"6\" y=\"6\" width=\"60\" height=\"60\" fill=\"#92D3F5\"/></g>"
                      "<g id=\"line\">" +
                          c.lines + "</g></svg>");
        SvgArt art;
        std::string err;
        ASSERT_TRUE(LoadSvg(file, 0.05, art, err)) << err;
        fs::remove(file);
        BuildOptions opt;
        opt.worldScale = 1;
        opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
        PictureTemplate pic;
        BuildStats st;
        ASSERT_TRUE(BuildPicture(art, opt, pic, st, err)) << err;
        ASSERT_NEAR(st.worldPerSvg, kWorld, 1e-9);
        EXPECT_EQ(pic.segments.size(), c.segments);
        double total = 0;
        for (const PicSegment& s : pic.segments) {
            size_t n = s.points.size();
            for (size_t i = 0; i + (s.closed ? 0 : 1) < n; ++i)
                total += std::hypot(s.points[(i + 1) % n].x - s.points[i].x, s.points[(i + 1) % n].y - s.points[i].y);
        }
        EXPECT_NEAR(total, c.length * kWorld, 0.02 * c.length * kWorld);
    }
}

// A line too long to trace in one go is cut into pieces that follow on from each other, at the
// drawing's corners when there are corners near the cut.
TEST(PictureBuilder, LongLinesAreCutAtCorners) {
    std::string file = WriteTemp("cb_long_", R"~(<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
<g id="color"><rect x="6" y="6" width="60" height="60" fill="#92D3F5"/></g>
<g id="line"><rect x="6" y="6" width="60" height="60" fill="none" stroke="#000" stroke-width="2"/></g></svg>)~");
    SvgArt art;
    std::string err;
    ASSERT_TRUE(LoadSvg(file, 0.05, art, err)) << err;
    fs::remove(file);
    BuildOptions opt;
    opt.worldScale = 1;
    opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
    PictureTemplate pic;
    BuildStats st;
    ASSERT_TRUE(BuildPicture(art, opt, pic, st, err)) << err;
    // 20 units round: two open halves of 10, each from one corner to the opposite one.
    ASSERT_EQ(pic.segments.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const PicSegment& s = pic.segments[i];
        EXPECT_FALSE(s.closed);
        double len = 0;
        for (size_t k = 1; k < s.points.size(); ++k)
            len += std::hypot(s.points[k].x - s.points[k - 1].x, s.points[k].y - s.points[k - 1].y);
        EXPECT_NEAR(len, 10.0, 1e-3);
        EXPECT_NEAR(std::fabs(s.points.front().x), 2.5f, 1e-4);
        EXPECT_NEAR(std::fabs(s.points.front().y), 2.5f, 1e-4);
    }
    const PicVec2 end0 = pic.segments[0].points.back(), start1 = pic.segments[1].points.front();
    EXPECT_FLOAT_EQ(end0.x, start1.x);
    EXPECT_FLOAT_EQ(end0.y, start1.y);
    EXPECT_FLOAT_EQ(pic.segments[1].points.back().x, pic.segments[0].points.front().x);
    EXPECT_FLOAT_EQ(pic.segments[1].points.back().y, pic.segments[0].points.front().y);
}

TEST(PictureBuilder, MalformedArtFailsWithReason) {
    struct Case {
        const char* svg;
        const char* reason;
    };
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
