/*
 * Runs the content check on three folders: one built here with known faults, one that does not
 * exist and the shipped one. The check prints one line per fault and a closing summary to a stream
 * and returns zero only when it found nothing wrong. The tests therefore compare both the return
 * code and the exact text, so a reworded message has to be changed here too.
 */
#include "content/check/ContentCheck.h"
#include "content/format/PictureIO.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, since an ofstream cannot. Binary mode keeps the bytes and line
// ends as given.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ContentCheck, BrokenFixtureReportsEachFault) {
    // The process id keeps parallel runs apart; the removal clears what an aborted run with the
    // same id left behind.
    fs::path dir = fs::temp_directory_path() / ("cb_content_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Picture 0: an area whose candidates miss the correct colour, whose triangles cover half of
    // its shapes and whose second triangle is degenerate; a one-point segment.
    PictureTemplate p;
    PicArea a;
    a.correct = {1, 0, 0, 1};
    a.colors = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    a.MidPoint = {0.2f, 0.2f};
    a.refArea = 1.0f;
    a.mesh.vertices = {{0, 0}, {1, 0}, {0, 1}, {2, 2}};
    // Triangle 0 1 2 has area 0.5 against a refArea of 1, which gives the reported half. Triangle
    // 0 3 3 repeats a vertex, so it has no area and adds nothing to the cover.
    a.mesh.indices = {0, 1, 2, 0, 3, 3};
    p.areas.push_back(a);
    // Area 1: two squares too far apart for the pen to cross, half of it each.
    PicArea islands = a;
    // The correct red is back among the candidates, so this area does not repeat area 0's colour
    // fault.
    islands.colors = {{0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}};
    islands.mesh.vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 0}, {3, 1}, {2, 1}};
    // The squares span x 0 to 1 and 2 to 3, leaving a gap of 1. The middle point lies in the left
    // one, so the pen reaches 1 of 2 units, the 0.500 in the message.
    islands.mesh.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    islands.MidPoint = {0.5f, 0.5f};
    islands.refArea = 2;
    p.areas.push_back(islands);
    p.segments.push_back({});
    p.segments[0].points = {{0, 0}};
    // Segments 1 and 2 make the player trace a line twice: out and straight back, a loop that
    // goes round two times. Segment 3 only crosses itself once, a figure of eight.
    p.segments.resize(4);
    // Nine points, 0.8 out and 0.8 back. Control point 2 is (0.4, 0), which is the 0.40 units
    // along that the message names.
    p.segments[1].points = {{0, 0},    {0.2f, 0}, {0.4f, 0}, {0.6f, 0}, {0.8f, 0},
                            {0.6f, 0}, {0.4f, 0}, {0.2f, 0}, {0, 0}};
    // Each lap has 24 chords of about 0.261, so two laps with the closing chord come to 12.53. The
    // circle's box is 2 by 2, hence the perimeter of 8.00.
    for (int lap = 0; lap < 2; ++lap)
        for (int k = 0; k < 24; ++k)
            p.segments[2].points.push_back({std::cos(k * 3.14159265f / 12), std::sin(k * 3.14159265f / 12)});
    p.segments[2].closed = true;
    // The curve passes through the origin at t = 0 and t = pi, its single crossing.
    for (int k = 0; k < 48; ++k) {
        float t = k * 3.14159265f / 24;
        p.segments[3].points.push_back({std::sin(t), std::sin(t) * std::cos(t)});
    }
    p.segments[3].closed = true;
    // Segment 4 spirals round three times without touching itself: far too long for its box.
    p.segments.resize(5);
    // 72 steps of 15 degrees make three turns while the radius shrinks from 1.0 towards 0.7, so
    // the laps stay apart.
    for (int k = 0; k < 72; ++k) {
        float t = k * 3.14159265f / 12, r = 1.0f - 0.3f * k / 72;
        p.segments[4].points.push_back({r * std::cos(t), r * std::sin(t)});
    }
    p.segments[4].closed = true;
    // Segment 6 starts with segment 5 traced backwards.
    p.segments.push_back({});
    p.segments[5].points = {{3, 3}, {3.2f, 3}, {3.4f, 3}, {3.6f, 3}};
    p.segments.push_back({});
    // The first four points are segment 5 reversed; the last two lead away, so only part of this
    // segment is a repeat.
    p.segments[6].points = {{3.6f, 3}, {3.4f, 3}, {3.2f, 3}, {3, 3}, {3, 3.25f}, {3, 3.5f}};
    Write(dir / "Categories/0/0.pic", WritePicture(p));
    Write(dir / "Categories/0/1.pic", "colorbook-picture 1\ncharacter\nbogus 1\nend\n");
    // One word serves picture id 0 only, so id 1 is reported as having none.
    Write(dir / "Categories/TestFolder/Words/words.txt", "Apple\n");
    Write(dir / "Previews/0.png", "not a png");

    std::ostringstream out;
    EXPECT_NE(RunContentCheck(dir.string(), out), 0);
    std::string s = out.str();
    std::string pic0 = (dir / "Categories/0/0.pic").string();
    // Each text is searched together with a line break, so it must match through to the end of its
    // line.
    for (const std::string& expected : {
             pic0 + ": area 0: its candidate colours hold the correct colour 0 times",
             pic0 + ": area 0: triangles cover 0.5 of the shapes' 1 units²",
             pic0 + ": area 0 has a degenerate triangle (#1)",
             pic0 + ": segment 0 has fewer than two control points",
             pic0 +
                 ": area 1: a pen from its middle point reaches 0.500 of its texels, under its threshold 0.70 + 0.10",
             pic0 + ": segment 1 retraces its own line (around control point 2, 0.40 units along)",
             pic0 + ": segments 5 and 6 trace the same line",
             pic0 + ": segment 2 is 12.53 units long around a box of perimeter 8.00: it goes round more than once",
             (dir / "Categories/0/1.pic").string() + ": line 3: unknown key 'bogus' in character",
             (dir / "Categories/0/2.pic").string() + ": cannot open file",
             (dir / "Categories/TestFolder/Words/words.txt").string() + ": no word for picture id 1",
             (dir / "Previews/0.png").string() + ": not a PNG image",
             (dir / "Previews/1.png").string() + ": missing sprite",
             (dir / "Sounds/Music.wav").string() + ": missing sound",
         })
        EXPECT_NE(s.find(expected + "\n"), std::string::npos) << "missing: " << expected << "\n" << s.substr(0, 3000);
    // Only the start is compared; the measured length is left open.
    EXPECT_NE(s.find(pic0 + ": segment 4 is "), std::string::npos) << s.substr(0, 3000);
    // Crossing itself once is allowed, so no fault may be printed for the figure of eight.
    EXPECT_EQ(s.find(pic0 + ": segment 3"), std::string::npos) << s.substr(0, 3000);
    // The summary comes last and counts what passed.
    std::string last = s.substr(s.rfind("content check:"));
    // Both pictures and the one preview written above are faulty, so nothing counts as passed.
    EXPECT_NE(last.find("main pictures 0, gallery tiles 0, special pictures 0, eraser pictures 0, sprites 0, sounds 0"),
              std::string::npos)
        << last;
    fs::remove_all(dir);
}

TEST(ContentCheck, MissingFolder) {
    std::ostringstream out;
    EXPECT_EQ(RunContentCheck("/nonexistent/content", out), 1);
    EXPECT_NE(out.str().find("/nonexistent/content: content folder not found"), std::string::npos);
}

// The totals are exact: adding or dropping a shipped picture means changing them here, even when
// the check itself passes.
TEST(ContentCheck, GeneratedContentPasses) {
    std::ostringstream out;
    int rc = RunContentCheck(COLORBOOK_CONTENT_DIR, out);
    EXPECT_EQ(rc, 0) << out.str().substr(0, 4000);
    EXPECT_NE(out.str().find("main pictures 75, gallery tiles 24, special pictures 7, eraser pictures 3"),
              std::string::npos)
        << out.str().substr(0, 4000);
}

}  // namespace
}  // namespace cb
