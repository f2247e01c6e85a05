/*
 * Tests the text format of picture templates in both directions. A sample filled with awkward
 * values is written and read back, a hand-written file checks comments and defaults, and a table
 * of broken texts pins the line and reason of each error. The sample also serves the truncation
 * test, so a block added to it is covered there as well.
 */
#include "content/format/PictureIO.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

// A unit square with its lower left corner at (x, y), split along one diagonal into two triangles
// that share vertices 0 and 2.
PicMesh Quad(float x, float y) {
    PicMesh m;
    m.vertices = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Builds a template that uses every kind of block the tests compare. Most values differ from zero
// and from each other, so a dropped or swapped field shows up in the comparison.
PictureTemplate Sample() {
    PictureTemplate p;
    p.name = "Red Apple";
    p.character.isEreaserWork = true;
    p.character.comOrtho = 4.75f;
    p.character.visibilityMarker = {0.1f, 5.2f, 0};
    p.painter.ChangeForTab = true;
    p.painter.offset = 0.4f;
    p.painter.targetRawPosition = {1, -2, 3};
    PicArea a;
    a.name = "Area 0";
    // Channels are whole 255ths, which two hex digits can hold exactly, so the colours can be
    // compared without a tolerance.
    a.correct = {234 / 255.f, 90 / 255.f, 71 / 255.f, 1};
    a.colors = {{0, 0, 1, 1}, a.correct, {0, 1, 0, 128 / 255.f}};
    a.maxRatio = 0.55f;
    a.MidPoint = {0.5f, 0.5f};
    a.changeCamera = true;
    // Has no short decimal form, so it comes back equal only if enough digits are written.
    a.orthographicSize = 3.3333333f;
    a.camPos = {0.25f, -0.125f, -1};
    a.refArea = 1;
    a.mesh = Quad(0, 0);
    p.areas.push_back(a);
    PicSegment s;
    s.name = "Segment 0";
    // Mixes a very small value, a negative one and whole numbers to exercise the number
    // formatting.
    s.points = {{0, 0}, {1.0e-3f, 2.5f}, {-1.75f, 3}};
    s.closed = true;
    s.width = 0.1389f;
    s.hasStray = true;
    s.stray.points = {{-1.75f, 3}, {-2, 3.5f}};
    s.stray.target = {-1.9f, 3.2f, 0};
    s.stray.penEnd = {-2, 3.5f, 0};
    p.segments.push_back(s);
    // The second segment has no stray and keeps its other defaults, so the reader must not carry
    // the first one's stray over to it.
    p.segments.push_back({});
    p.segments.back().name = "Segment 1";
    p.segments.back().points = {{0, 0}, {1, 1}};
    PicScenery sc;
    sc.name = "Eye";
    sc.revealKind = PicRevealKind::Segment;
    // Has to name a segment that exists, because the parser refuses a reveal that points to a
    // missing one.
    sc.revealIndex = 1;
    sc.mesh = Quad(2, 2);
    p.scenery.push_back(sc);
    p.scenery.push_back(sc);
    // The copy differs only in what reveals it, which covers both kinds of reveal with one mesh.
    p.scenery.back().revealKind = PicRevealKind::Area;
    p.scenery.back().revealIndex = 0;
    p.ereaser = {true, "Sprites/Eraser", {3.4f, -4.3f, -2}, 0.9f};
    p.realistic.present = true;
    // The spaces check that the value is read to the end of its line and not just up to the first
    // blank.
    p.realistic.coloredSprite = "Gallery updated/with spaces 1";
    p.realistic.count = 55;
    p.realistic.toolStart = {6, -1.16f, -1};
    return p;
}

void ExpectSameMesh(const PicMesh& a, const PicMesh& b) {
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
}

TEST(PictureFormat, RoundTripKeepsEveryField) {
    PictureTemplate in = Sample();
    std::string text = WritePicture(in);
    PictureTemplate out;
    PictureError err;
    ASSERT_TRUE(ParsePicture(text, out, err)) << err.ToString() << "\n" << text;
    EXPECT_EQ(out.name, in.name);
    EXPECT_TRUE(out.character.isEreaserWork);
    // Floats are compared exactly here and below: the text must restore the same value, not a
    // close one.
    EXPECT_EQ(out.character.comOrtho, 4.75f);
    EXPECT_EQ(out.character.visibilityMarker, in.character.visibilityMarker);
    EXPECT_TRUE(out.painter.ChangeForTab);
    EXPECT_EQ(out.painter.targetRawPosition, in.painter.targetRawPosition);
    ASSERT_EQ(out.areas.size(), 1u);
    const PicArea &a = out.areas[0], &b = in.areas[0];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.correct, b.correct);
    EXPECT_EQ(a.colors, b.colors);
    EXPECT_EQ(a.maxRatio, b.maxRatio);
    EXPECT_EQ(a.MidPoint, b.MidPoint);
    EXPECT_EQ(a.orthographicSize, b.orthographicSize);
    EXPECT_EQ(a.camPos, b.camPos);
    EXPECT_TRUE(a.changeCamera);
    ExpectSameMesh(a.mesh, b.mesh);
    ASSERT_EQ(out.segments.size(), 2u);
    EXPECT_EQ(out.segments[0].points, in.segments[0].points);
    EXPECT_TRUE(out.segments[0].closed);
    EXPECT_EQ(out.segments[0].width, in.segments[0].width);
    ASSERT_TRUE(out.segments[0].hasStray);
    EXPECT_EQ(out.segments[0].stray.points, in.segments[0].stray.points);
    EXPECT_EQ(out.segments[0].stray.penEnd, in.segments[0].stray.penEnd);
    EXPECT_FALSE(out.segments[1].hasStray);
    ASSERT_EQ(out.scenery.size(), 2u);
    EXPECT_EQ(out.scenery[0].revealKind, PicRevealKind::Segment);
    EXPECT_EQ(out.scenery[0].revealIndex, 1);
    EXPECT_EQ(out.scenery[1].revealKind, PicRevealKind::Area);
    ExpectSameMesh(out.scenery[0].mesh, in.scenery[0].mesh);
    EXPECT_EQ(out.ereaser.sprite, "Sprites/Eraser");
    EXPECT_EQ(out.ereaser.position, in.ereaser.position);
    EXPECT_EQ(out.realistic.coloredSprite, "Gallery updated/with spaces 1");
    EXPECT_EQ(out.realistic.count, 55);
    // The sample never sets this field, so it shows that a default also survives the trip.
    EXPECT_EQ(out.realistic.dotName, "dummyTexture");
    // Also catches fields not compared one by one above, provided the writer puts them in the
    // text.
    EXPECT_EQ(WritePicture(out), text) << "writing what was read gives the same text";
}

TEST(PictureFormat, HandWrittenFileWithCommentsAndDefaults) {
    // A line starting with # is a comment, even before the version line, while the same sign after
    // a key starts a colour. The text also mixes both line ends, indented and flush lines, upper
    // and lower case hex, and colours of six and eight digits.
    const char* text =
        "# a tiny picture\n"
        "colorbook-picture 1\r\n"
        "character\n  GalleryCharacter 1\nend\n"
        "painter\nend\n"
        "area Sky\n correct #61B2E4\n colors #61b2e4 #ffffff #000000ff\n MidPoint 0.5 0.5\n"
        " vertices 3\n 0 0\n 1 0\n 0 1\n triangles 1\n 0 1 2\nend\n";
    PictureTemplate p;
    PictureError err;
    ASSERT_TRUE(ParsePicture(text, p, err)) << err.ToString();
    EXPECT_TRUE(p.character.GalleryCharacter);
    // The character block sets only GalleryCharacter, so this flag comes from the struct.
    EXPECT_TRUE(p.character.hasOutlineDrawer) << "defaults from the header";
    EXPECT_EQ(p.areas[0].name, "Sky");
    // The last two digits of #61B2E4 are E4, which is 228.
    EXPECT_FLOAT_EQ(p.areas[0].correct.b, 228 / 255.f);
    // Neither this nor CameraOffSet is in the text; both are defaults.
    EXPECT_EQ(p.areas[0].maxRatio, 0.7f);
    EXPECT_EQ(p.areas[0].CameraOffSet, 0.75f);
}

TEST(PictureFormat, MalformedInputNamesLineAndReason) {
    const std::string head = "colorbook-picture 1\ncharacter\nend\npainter\nend\n";
    const std::string area = "area A\ncorrect #ffffff\ncolors #ffffff\nMidPoint 0 0\n";
    struct Case {
        std::string text;
        // 0 when the fault belongs to the file as a whole, such as a missing painter block.
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"", 0, "empty file"},
        {"hello\n", 1, "not a picture template"},
        {"colorbook-picture 2\n", 1, "unsupported format version"},
        {"colorbook-picture 1\ncharacter\nend\n", 0, "no 'painter' block"},
        {head + "blob\n", 6, "unknown block 'blob'"},
        {head + "area A\nfoo 1\nend\n", 7, "unknown key 'foo'"},
        {"colorbook-picture 1\ncharacter\ncomOrtho abc\nend\n", 3, "bad number 'abc'"},
        {"colorbook-picture 1\ncharacter\nisEreaserWork 2\nend\n", 3, "wants 0 or 1"},
        {"colorbook-picture 1\ncharacter\ncomOrtho 1 2\nend\n", 3, "unexpected '2'"},
        {"colorbook-picture 1\ncharacter\nmarker 1 2\nend\n", 3, "missing value"},
        {"colorbook-picture 1\ncharacter\n", 2, "has no 'end'"},
        {head + area + "vertices 3\n0 0 1 0\n", 11, "unexpected end of file"},
        {head + area + "vertices 1\n0 0 5\nend\n", 11, "too many numbers"},
        {head + area + "vertices 1\n0 0\ntriangles 1\n0 0 1\nend\n", 6, "out of range"},
        {head + area + "vertices 1\n0 0\nend\n", 6, "no 'triangles'"},
        {head + "area A\ncorrect #fffff\nend\n", 7, "bad colour '#fffff'"},
        {head + "area A\ncolors\nend\n", 7, "no colour"},
        {head + "segment S\nclosed 1\nend\n", 6, "segment has no 'points'"},
        {head + "segment S\npoints -1\nend\n", 7, "bad count"},
        {head + "stray\nsegment 0\nend\n", 6, "not defined before it"},
        {head + "scenery X\nreveal segment 3\nvertices 0\ntriangles 0\nend\n", 0, "missing segment 3"},
        {head + "end\n", 6, "'end' without a block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PictureTemplate p;
        PictureError err;
        EXPECT_FALSE(ParsePicture(c.text, p, err, "bad.pic"));
        // The optional last argument is only a label here: no such file is opened, but the error
        // must carry it.
        EXPECT_EQ(err.path, "bad.pic");
        EXPECT_EQ(err.line, c.line) << err.reason;
        EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.reason;
    }
}

TEST(PictureFormat, EveryTruncationFailsCleanlyOrParses) {
    // Whatever a broken download or a half-written file holds, the reader answers.
    std::string text = WritePicture(Sample());
    // Steps of 7 cut inside words, numbers and blocks alike, starting with the empty text.
    for (size_t n = 0; n < text.size(); n += 7) {
        PictureTemplate p;
        PictureError err;
        // A cut may happen to leave a valid file, so success is accepted; a refusal must give a
        // reason. The view has no terminator at its end and the full text goes on behind it, so
        // the parser has to respect the length.
        if (!ParsePicture(std::string_view(text).substr(0, n), p, err)) {
            EXPECT_FALSE(err.reason.empty());
        }
    }
}

TEST(PictureFormat, MissingFileAndPathMapping) {
    PictureTemplate p;
    PictureError err;
    EXPECT_FALSE(ReadPictureFile("/nonexistent/dir/x.pic", p, err));
    EXPECT_EQ(err.reason, "cannot open file");
    // The root may end in a slash or not; both give a path with a single slash and the .pic ending
    // added.
    EXPECT_EQ(PictureFilePath("/c/", "Categories/0/12"), "/c/Categories/0/12.pic");
    EXPECT_EQ(PictureFilePath("/c", "Categories/2/1"), "/c/Categories/2/1.pic");
}

}  // namespace
}  // namespace cb
