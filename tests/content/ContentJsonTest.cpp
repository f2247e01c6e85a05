// The content readers take any text: a bad file is a list of errors naming file and member, never
// an exception, and the game and the content check agree on what is bad.
#include "content/format/ContentJson.h"

#include <gtest/gtest.h>

#include "tests/app/RunBinary.h"

namespace cb {
namespace {

// Puts one error on each line, so a test can search the whole list with a single find and print it
// on failure.
std::string Joined(const ContentErrors& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

// A bad tile is dropped while its neighbours are kept; text that is not a list, or not JSON at
// all, gives no tiles. The error names the tile by its position in the list, not by its "n".
TEST(ContentJson, GalleryTilesSkipEachBadTileAndNameIt) {
    // In the fourth row tile 0 lacks "x" and is left out, yet the second tile is still returned,
    // so the count is 1. The 1e300 and 18446744073709551615 rows are numbers too large for a
    // signed 64-bit integer and must give an error instead of a wrapped or undefined conversion.
    struct Case {
        const char* text;
        size_t tiles;
        const char* error;  // empty: none
    } cases[] = {
        {R"([{"n": 1, "x": 0, "FireBaseValue": 1, "name": "Egg"}])", 1, ""},
        {R"([{"n": 1, "x": 0, "FireBaseValue": null}])", 0, "t.json: tile 0: \"FireBaseValue\" must be a whole number"},
        {R"([{"n": 1, "x": "0", "FireBaseValue": 1}])", 0,
         "t.json: tile 0: \"x\" must be a whole number from 0 to 999"},
        {R"([{"n": 1, "FireBaseValue": 1}, {"n": 2, "x": 1, "FireBaseValue": 2}])", 1, "tile 0: \"x\" is missing"},
        {R"([{"n": 1, "x": 1e300, "FireBaseValue": 1}])", 0, "\"x\" must be a whole number"},
        {R"([{"n": 18446744073709551615, "x": 0, "FireBaseValue": 1}])", 0, "\"n\" must be a whole number"},
        {R"([{"n": -1, "x": 0, "FireBaseValue": 1}])", 0, "\"n\" must be a whole number"},
        {R"([{"n": 1, "x": 0, "FireBaseValue": 1, "name": 5}])", 0, "\"name\" must be text"},
        {R"([7, null])", 0, "tile 1: not an object"},
        {R"({"n": 1})", 0, "t.json: not a list of tiles"},
        {R"([{"n": 1,)", 0, "t.json: not valid JSON"},
        {"", 0, "t.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ContentErrors errors;
        auto tiles = ReadGalleryTiles(c.text, "t.json", errors);
        EXPECT_EQ(tiles.size(), c.tiles);
        // An empty error text means the list must stay empty; otherwise a fragment of the message
        // is enough, so a row need not spell out the file name.
        if (*c.error) EXPECT_NE(Joined(errors).find(c.error), std::string::npos) << Joined(errors);
        else EXPECT_TRUE(errors.empty()) << Joined(errors);
    }
    // A huge list is cut, not built.
    std::string big = "[";
    // The comma goes before every entry but the first. All 2000 tiles are valid and identical, so
    // the limit alone brings the result down to 500, and the error still gives the full count.
    for (int i = 0; i < 2000; ++i) big += std::string(i ? "," : "") + R"({"n":1,"x":0,"FireBaseValue":1})";
    ContentErrors errors;
    EXPECT_EQ(ReadGalleryTiles(big + "]", "t.json", errors).size(), 500u);
    EXPECT_NE(Joined(errors).find("2000 tiles; at most 500"), std::string::npos);
}

// Unlike gallery tiles, a bad pen is not dropped: four entries give four pens, even though the
// last is the bare number 3. Positions in the result therefore still match positions in the file.
TEST(ContentJson, APenWithBadMembersKeepsItsPlaceWithDefaults) {
    ContentErrors errors;
    auto pens = ReadPens(R"([{"index": 0, "name": "Pencil", "sprite": "Pens/0", "tip": [0.14, 0.86]},
                             {"index": null, "name": null, "sprite": null, "tip": null},
                             {"sprite": "Pens/2", "tip": [0.5, "x"]}, 3])",
                         "pens.json", errors);
    ASSERT_EQ(pens.size(), 4u);
    // The first pen is fully valid and shows that faults further down the list leave it untouched.
    EXPECT_EQ(pens[0].name, "Pencil");
    EXPECT_FLOAT_EQ(pens[0].tip[1], 0.86f);
    EXPECT_EQ(pens[1].name, "Pen");
    // The null index falls back to 1, which is also this pen's place in the list.
    EXPECT_EQ(pens[1].index, 1);
    // A bad "tip" costs the pen only its tip; the sprite beside it is still read.
    EXPECT_EQ(pens[2].sprite, "Pens/2");
    std::string all = Joined(errors);
    for (const char* e : {"pens.json: pen 1: \"index\" must be a whole number", "pen 1: \"name\" must be text",
                          "pen 1: \"sprite\" must be text", "pen 2: \"tip\" must be a pair of numbers from 0 to 1",
                          "pen 3: not an object"})
        EXPECT_NE(all.find(e), std::string::npos) << e << "\n" << all;
}

// These readers return false on any fault listed here, unlike the list readers, which hand back
// what they could use.
TEST(ContentJson, ParticlesAndMaterialsRejectWhatCannotBeDrawn) {
    // The count is capped at 1000, so a file cannot ask for two billion particles. 1e40 is a valid
    // JSON number but exceeds the largest float, about 3.4e38. In the colours row "red" is entry
    // 1, counted from zero.
    struct Case {
        const char* text;
        const char* error;
    } particles[] = {
        {R"({"count": 2000000000})", "p.particle: \"count\" must be a whole number from 1 to 1000"},
        {R"({"count": 16, "lifetime": [0.9, 0.5]})", "\"lifetime\" must not start above its end"},
        {R"({"lifetime": [0.5]})", "\"lifetime\" must be a pair"},
        {R"({"speed": [1, 1e40]})", "\"speed\" must be a pair of numbers"},
        {R"({"gravity": "down"})", "\"gravity\" must be a number"},
        {R"({"colors": ["#fcea2b", "red", 7]})", "\"colors\" entry 1 must be \"#rrggbb\""},
        {R"({"colors": "#fff"})", "\"colors\" must be a list"},
        {R"({"destroyWhenDone": 1})", "\"destroyWhenDone\" must be true or false"},
        {R"([1, 2])", "p.particle: not a JSON object"},
    };
    for (const Case& c : particles) {
        SCOPED_TRACE(c.text);
        // Fresh settings and errors for each row, so an earlier row cannot supply the message
        // being looked for.
        ParticleSettings p;
        ContentErrors errors;
        EXPECT_FALSE(ReadParticle(c.text, "p.particle", p, errors));
        EXPECT_NE(Joined(errors).find(c.error), std::string::npos) << Joined(errors);
    }
    ParticleSettings p;
    ContentErrors errors;
    // Members left out, such as "speed" and "gravity", are optional: the read succeeds without
    // them.
    ASSERT_TRUE(ReadParticle(R"({"count": 16, "colors": ["#ffffff80"], "lifetime": [0.5, 0.9], "fade": [1, 0],
                                "sprite": "Sprites/Spark"})",
                             "p.particle", p, errors));
    EXPECT_EQ(p.count, 16);
    // The file holds a pair for "fade", but the settings keep only a flag.
    EXPECT_TRUE(p.fade);
    ASSERT_EQ(p.colors.size(), 1u);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(p.colors[0].a, 0.5f, 0.01f);

    Case materials[] = {
        {R"({"properties": {"_Color": [1, 1, 1]}})", "m.mat: \"properties\" \"_Color\" must be four numbers"},
        {R"({"properties": {"_Color": [1, 1, null, 0.1]}})", "\"_Color\" must be four numbers from 0 to 1"},
        {R"({"properties": []})", "\"properties\" must be an object"},
        {R"({"name": {}})", "\"name\" must be text"},
    };
    for (const Case& c : materials) {
        SCOPED_TRACE(c.text);
        MaterialSettings m;
        // The list is shared with the particle checks above, so it is emptied before each read.
        errors.clear();
        EXPECT_FALSE(ReadMaterial(c.text, "m.mat", m, errors));
        EXPECT_NE(Joined(errors).find(c.error), std::string::npos) << Joined(errors);
    }
    MaterialSettings m;
    errors.clear();
    // The fourth number is alpha, and hasColor records that the file set a colour.
    ASSERT_TRUE(ReadMaterial(R"({"name": "Mat 7", "properties": {"_Color": [1, 1, 1, 0.1]}})", "m.mat", m, errors));
    EXPECT_TRUE(m.hasColor);
    EXPECT_FLOAT_EQ(m.color.a, 0.1f);
}

TEST(ContentJson, WordsAreTrimmedLinesAndBlankLinesDoNotCount) {
    // Covers Windows line ends, an empty line, a line of spaces, a leading tab and a last line
    // without a line break. Dropped blanks shift later words up, so Book is third.
    EXPECT_EQ(ReadWords("Egg\r\nDrop\n\n   \n\tBook \r\nKite"),
              (std::vector<std::string>{"Egg", "Drop", "Book", "Kite"}));
    EXPECT_TRUE(ReadWords("").empty());
}

// The shipped content with one file swapped for a bad one: the game plays on (the bad entries
// logged and left out) and the content check fails, naming the file and member.
TEST(ContentJson, TheGameSurvivesWhatTheCheckRejects) {
    // The text in "says" must turn up both in the check's output and, where the file is read in
    // time, in the game's log.
    struct Case {
        const char* file;
        const char* text;
        const char* says;
        bool readAtStart = true;  // the hint's material is read only once painting starts
    } cases[] = {
        {"Gallery/tiles.json", R"([{"n": 1, "x": 0, "FireBaseValue": null}])", "tile 0: \"FireBaseValue\""},
        {"Gallery/tiles.json", R"([{"n": 1, "x": "0", "FireBaseValue": 1}])", "tile 0: \"x\""},
        {"Pens/pens.json", R"([{"index": null, "name": null, "sprite": null, "tip": null}])", "pen 0: \"sprite\""},
        {"Particles/CompletionParticle.particle", R"({"count": 2000000000, "sprite": "Sprites/Spark"})", "\"count\""},
        {"Particles/CompletionParticle.particle", R"({"sprite": "Sprites/Spark", "praise": "GREAT!"})", "\"praise\""},
        {"Materials/Mat 7.mat", R"({"properties": {"_Color": "white"}})", "\"_Color\"", false},
    };
    const fs::path shipped = COLORBOOK_CONTENT_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every row gets its own content tree and its own data folder, so the log read below comes
        // from this row's run alone.
        e2e::TempDir content, data;
        // Links to the shipped folders, but a real folder on the way to the swapped file.
        fs::path swapped = c.file;
        // For "Gallery/tiles.json" this is "Gallery", the one top folder that must not be linked.
        std::string top = swapped.begin()->string();
        for (auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != top) fs::create_directory_symlink(e.path(), content.path / e.path().filename());
        // If this folder were a link too, the write below would land in the shipped content.
        fs::create_directories(content.path / top);
        // The siblings are linked and the swapped name is left free, so the write creates a new
        // file and the tree differs from the shipped one in that file only.
        for (auto& e : fs::directory_iterator(shipped / top))
            if (e.path().filename() != swapped.filename())
                fs::create_symlink(e.path(), content.path / top / e.path().filename());
        std::ofstream(content.path / swapped) << c.text;

        e2e::RunResult check = e2e::Exec("content check --content " + content.path.string());
        // With the rest of the tree as shipped, the failure comes from the swapped file, and the
        // output must give its full path.
        EXPECT_EQ(check.rc, 1);
        EXPECT_NE(check.out.find((content.path / swapped).string() + ": "), std::string::npos) << check.out;
        EXPECT_NE(check.out.find(c.says), std::string::npos) << check.out;

        e2e::RunResult run = e2e::Exec("--headless --scene Gameplay --frames 30 --content " + content.path.string() +
                                       " --data-dir " + data.path.string());
        // The same bad file must not stop the game: 30 frames run and it exits normally.
        EXPECT_EQ(run.rc, 0);
        // The material row ends here, since 30 frames without painting never read that file and
        // the log has nothing to say about it.
        if (!c.readAtStart) continue;
        std::ifstream log(data / "log.txt");
        std::string text(std::istreambuf_iterator<char>(log), {});
        EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 3000);
    }
}

}  // namespace
}  // namespace cb
