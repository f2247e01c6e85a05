// colorbook_convert: builds build/content from content/manifest.json and the OpenMoji art.
// Any bad input stops the build with the file and the reason; nothing is skipped silently.
#include "content/converter/Assets.h"
#include "content/converter/DebugSvg.h"
#include "content/converter/Jobs.h"
#include "content/converter/Manifest.h"
#include "content/converter/PictureBuilder.h"
#include "content/converter/Svg.h"
#include "content/format/PictureIO.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace cb;
using namespace cb::conv;

namespace {

struct Args {
    std::string manifest, openmoji, art, credits, out, rsvg = "rsvg-convert", sox = "sox", stamp;
    bool stats = false;              // print each picture's counts instead of building
    bool debug = false;              // also draw each template into <out>/.debug for a look
    std::vector<std::string> probe;  // emoji codes to print counts for, nothing built
    // 0 leaves the number of parallel tasks to main, which takes the hardware thread count but at
    // least 2.
    unsigned jobs = 0;
};

// For use on the main thread while setting up or writing data. The picture and sprite tasks return
// their error text instead, so that one failure does not cut the others short.
[[noreturn]] void Die(const std::string& msg) {
    std::cerr << "colorbook_convert: error: " << msg << "\n";
    std::exit(1);
}

// Prints the whole list before exiting, so one run can show several bad inputs at once. An empty
// list lets the build go on.
void DieOnErrors(const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    for (auto& e : errors) std::cerr << "colorbook_convert: error: " << e << "\n";
    std::exit(1);
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Moves i on to the value, so the loop's own ++i then lands on the next option. It must be
        // called at most once per option.
        auto val = [&]() -> std::string {
            if (i + 1 >= argc) Die("missing value for " + k);
            return argv[++i];
        };
        // --probe takes everything after it as emoji codes and sets i to argc to end the loop, so
        // it has to be the last option: anything following it is read as a code.
        if (k == "--manifest") a.manifest = val();
        else if (k == "--openmoji") a.openmoji = val();
        else if (k == "--art") a.art = val();
        else if (k == "--credits") a.credits = val();
        else if (k == "--out") a.out = val();
        else if (k == "--rsvg") a.rsvg = val();
        else if (k == "--sox") a.sox = val();
        else if (k == "--stamp") a.stamp = val();
        else if (k == "--jobs") a.jobs = static_cast<unsigned>(std::stoul(val()));
        else if (k == "--stats") a.stats = true;
        else if (k == "--debug") a.debug = true;
        else if (k == "--probe") a.probe.assign(argv + i + 1, argv + argc), i = argc;  // --probe HEX...
        else Die("unknown argument " + k);
    }
    return a;
}

// Counts for candidate art, with a stand-in palette.
int Probe(const Args& a) {
    // A code that fails prints its reason and the loop goes on to the next, so one bad candidate
    // does not hide the counts of the others. The exit code is 0 either way.
    for (const std::string& emoji : a.probe) {
        SvgArt art;
        std::string e;
        PictureTemplate pic;
        BuildStats st;
        BuildOptions o;
        o.palette = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
        // `||` stops at the first failure, so `e` holds the reason from whichever step failed. The
        // tolerance of 0.1 is the one BuildTemplate uses, so shapes are flattened as in a real
        // build.
        if (!LoadSvg(SvgPath(a.openmoji, emoji), 0.1, art, e) || !BuildPicture(art, o, pic, st, e)) {
            std::cout << emoji << " ERROR " << e << "\n";
            continue;
        }
        // Starts above any expected area so the first one replaces it; a picture without areas
        // would print this start value.
        double minArea = 1e9;
        for (auto& ar : pic.areas) minArea = std::min(minArea, double(ar.refArea));
        std::cout << emoji << " areas " << st.areas << " segments " << st.segments << " scenery " << st.scenery
                  << " minArea " << minArea << "\n";
    }
    return 0;
}

std::vector<Rgba> LoadPalette(const Args& a) {
    std::string path = a.openmoji + "/data/color-palette.json", text;
    if (!ReadFile(path, text)) Die(path + ": cannot read");
    std::vector<Rgba> out;
    try {
        json doc = json::parse(text);
        // A missing "colors" key or an entry that is not a string throws a json::exception, which
        // ends in Die below along with the file path.
        for (const json& c : doc.at("colors")) {
            Rgba r;
            if (!ParseColorText(c.get<std::string>(), r)) Die(path + ": bad colour " + c.dump());
            // Tests the sum of the channels, so near-blacks go as well as pure black, whose sum is
            // 0. Alpha plays no part.
            if (r.r + r.g + r.b < 0.05) continue;  // black is the line colour
            out.push_back(r);
        }
    } catch (const json::exception& e) {
        Die(path + ": " + e.what());
    }
    return out;
}

struct PicJob {
    std::string resource, svg, label;
    BuildOptions opt;
};

// Lists main pictures first, then gallery, then special. main() keeps one stat line per index of
// this list, so --stats prints in this order whichever task ends first.
std::vector<PicJob> PictureJobs(const Args& a, const Manifest& man, const std::vector<Rgba>& palette) {
    std::vector<PicJob> pics;
    // Takes the options by value and fills in what all three kinds share: the palette and the path
    // of the source SVG.
    auto add = [&](std::string resource, const std::string& emoji, const std::string& word, BuildOptions o) {
        o.palette = palette;
        pics.push_back({std::move(resource), SvgPath(a.openmoji, emoji), word, std::move(o)});
    };
    for (auto& e : man.main) {
        BuildOptions o;
        o.kind = PictureKind::Main;
        o.eraser = e.eraser;
        // The seed comes from the entry's own number and not its place in the list, so reordering
        // the manifest keeps it. The offsets hold the kinds apart while numbers stay under 1000:
        // number 5 gives 5 for main, 1005 for gallery and 2005 for special.
        o.seed = e.id;
        add("Categories/0/" + std::to_string(e.id), e.emoji, e.word, o);
    }
    for (auto& e : man.gallery) {
        BuildOptions o;
        o.kind = PictureKind::Gallery;
        o.seed = 1000 + e.x;
        // Gallery pictures are filed under x, while their sprites in SpriteJobs are filed under n;
        // tiles.json lists both so the two can be matched.
        add("Categories/1/" + std::to_string(e.x), e.emoji, e.word, o);
    }
    for (auto& e : man.special) {
        BuildOptions o;
        o.kind = PictureKind::Special;
        o.seed = 2000 + e.n;
        o.specialNumber = e.n;
        add("Categories/2/" + std::to_string(e.n), e.emoji, e.word, o);
    }
    return pics;
}

// One line of --stats: counts and segment lengths (tracing takes about half a second a unit).
std::string StatLine(const PicJob& j, const PictureTemplate& pic, const BuildStats& st) {
    // The huge start value is replaced by the first segment's length. Without segments it starts
    // at 0, so the line shows 0 and not 1e300.
    double shortest = pic.segments.empty() ? 0 : 1e300, longest = 0, total = 0;
    for (const PicSegment& g : pic.segments) {
        double len = 0;
        size_t n = g.points.size();
        // A closed segment also counts the edge from its last point back to the first: 4 points
        // give 4 edges when closed and 3 when open. Adding 1 on the left, instead of taking 1 from
        // the unsigned n, keeps an empty segment from wrapping round to a huge count.
        for (size_t k = 0; k + (g.closed ? 0 : 1) < n; ++k)
            len += std::hypot(g.points[(k + 1) % n].x - g.points[k].x, g.points[(k + 1) % n].y - g.points[k].y);
        shortest = std::min(shortest, len);
        longest = std::max(longest, len);
        total += len;
    }
    // snprintf cuts a longer line to 255 characters, so a long label cannot overrun the buffer.
    char line[256];
    std::snprintf(line, sizeof line,
                  "%-18s %-14s areas %2d segments %2d scenery %2d  length min %5.2f max %5.2f total %6.2f",
                  j.resource.c_str(), j.label.c_str(), st.areas, st.segments, st.scenery, shortest, longest, total);
    return line;
}

// Runs as a parallel task: returns an empty string on success, or the error text. It writes to no
// shared state except its own `statLine`, which stays empty if loading or building fails.
std::string BuildTemplate(const Args& a, const PicJob& j, std::string& statLine) {
    SvgArt art;
    std::string e;
    if (!LoadSvg(j.svg, 0.1, art, e)) return j.svg + ": " + e;
    PictureTemplate pic;
    BuildStats st;
    if (!BuildPicture(art, j.opt, pic, st, e)) return j.svg + ": " + e;
    pic.name = j.label;
    statLine = StatLine(j, pic, st);
    // The picture has been fully built by now, so --stats finds the same art errors as a real
    // build but leaves no picture files behind.
    if (a.stats) return {};
    bool changed = false;
    if (!WriteFileIfChanged(a.out + "/" + j.resource + ".pic", WritePicture(pic), changed, e)) return e;
    // The SVG has to be on disk first, because rsvg-convert reads it from there to draw the PNG
    // next to it.
    if (a.debug) {
        std::string dbg = a.out + "/.debug/" + j.resource + ".svg";
        if (!WriteFileIfChanged(dbg, DebugSvg(pic), changed, e)) return e;
        if (RunProgram({a.rsvg, "-w", "512", "-h", "512", dbg, "-o", a.out + "/.debug/" + j.resource + ".png"}) != 0)
            return dbg + ": rsvg-convert failed";
    }
    return {};
}

// A sprite to rasterise: the SVG text and where the PNG goes.
struct SpriteJob {
    // `png` is a path below the output folder without the extension, which RenderSprite adds.
    std::string svg, png;
    int size;
    int height = 0;  // 0: square
};

// Builds all the SVG text up front on the main thread, so missing or malformed art ends the run
// through Die before any sprite is drawn.
std::vector<SpriteJob> SpriteJobs(const Args& a, const Manifest& man) {
    std::vector<SpriteJob> sprites;
    auto art = [&](const std::string& emoji) {
        std::string t;
        if (!ReadFile(SvgPath(a.openmoji, emoji), t)) Die(SvgPath(a.openmoji, emoji) + ": cannot read");
        return t;
    };
    // MakeVariant reports failure as an empty string; stopping here keeps an empty SVG from
    // reaching the renderer. `from` serves only the message.
    auto variant = [&](const std::string& text, Variant v, const std::string& from) {
        std::string s = MakeVariant(text, v);
        if (s.empty()) Die(from + ": malformed SVG");
        return s;
    };
    for (auto& e : man.main)
        sprites.push_back({variant(art(e.emoji), Variant::Original, e.emoji), "Previews/" + std::to_string(e.id), 256});
    // The art is read once and used for three sprites. The finished one is rendered from the SVG
    // at 512 and not scaled up from the 256 version, so it keeps its detail.
    for (auto& e : man.gallery) {
        std::string t = art(e.emoji), n = std::to_string(e.n);
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/colored/colored " + n, 256});
        sprites.push_back({variant(t, Variant::LineOnCard, e.emoji), "Gallery updated/progression/uncolored" + n, 256});
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/finished/" + n, 512});
    }
    // Leading zeros tell the versions apart: for n = 3, "03" is the line art, "3" the coloured one
    // and "003" the glow.
    for (auto& e : man.special) {
        std::string t = art(e.emoji), n = std::to_string(e.n);
        sprites.push_back(
            {variant(t, Variant::LineOnCard, e.emoji), "Gallery updated/SPECIAL LEVEL/images/0" + n, 384});
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/SPECIAL LEVEL/images/" + n, 384});
        sprites.push_back({variant(t, Variant::Glow, e.emoji), "Gallery updated/SPECIAL LEVEL/images/00" + n, 384});
        // Uses the file's text as it was read, without going through MakeVariant.
        sprites.push_back({t, "Realistic/" + n, 1024});
    }
    // The index is the file name, and pens.json refers to it as "Pens/<index>", so both must walk
    // Pens() in the same order.
    for (size_t i = 0; i < Pens().size(); ++i) sprites.push_back({PenSvg(Pens()[i]), "Pens/" + std::to_string(i), 256});
    // The comparison goes through std::string because `==` on two const char* would compare
    // addresses, not letters.
    for (const char* s : {"Eraser", "Dot", "Brush", "Cross", "Circle", "Spark", "Swatch", "Ring", "ProgressRing"})
        sprites.push_back({SpriteSvg(s), std::string("Sprites/") + s, s == std::string("Dot") ? 128 : 256});
    for (size_t i = 0; i < PraiseWords().size(); ++i)
        sprites.push_back(
            {PraiseSvg(PraiseWords()[i]), "Sprites/Praise/" + std::to_string(i), kPraiseWidth, kPraiseHeight});
    const std::vector<std::pair<std::string, std::string>> icons = {
        {"settings", "2699"},   {"undo", "21A9"},     {"pen", "270F"},    {"gallery", "1F5BC"},
        {"forward", "27A1"},    {"back", "2B05"},     {"sound", "1F50A"}, {"music", "1F3B5"},
        {"vibration", "1F4F3"}, {"star", "2B50"},     {"tick", "2714"},   {"lock", "1F512"},
        {"close", "274C"},      {"privacy", "1F6E1"}, {"done", "2705"},   {"retry", "1F504"}};
    // The check comes before art() so that the message names the icon and not just a path.
    for (auto& [name, emoji] : icons) {
        if (!fs::exists(SvgPath(a.openmoji, emoji))) Die("icon " + name + ": no OpenMoji art " + emoji);
        sprites.push_back({art(emoji), "Icons/" + name, 128});
    }
    // The three "off" faces share one style: the "on" art with the same slash across it.
    sprites.push_back({variant(art("1F50A"), Variant::Slashed, "1F50A"), "Icons/sound_off", 128});
    sprites.push_back({variant(art("1F3B5"), Variant::Slashed, "1F3B5"), "Icons/music_off", 128});
    sprites.push_back({variant(art("1F4F3"), Variant::Slashed, "1F4F3"), "Icons/vibration_off", 128});
    return sprites;
}

// Rasterises a sprite unless the cached SVG it was made from is unchanged.
std::string RenderSprite(const Args& a, const std::string& cache, const SpriteJob& s) {
    // Square sprites leave height at 0 and take `size` for both sides.
    const int height = s.height > 0 ? s.height : s.size;
    std::string dims = std::to_string(s.size) + (height != s.size ? "x" + std::to_string(height) : "");
    std::string key = cache + "/" + s.png + "@" + dims + ".svg";
    std::string png = a.out + "/" + s.png + ".png";
    bool changed = false;
    std::string e;
    if (!WriteFileIfChanged(key, s.svg, changed, e)) return e;
    // Both tests are needed: with the SVG unchanged, a PNG that was deleted from the output must
    // still be drawn again.
    if (!changed && fs::exists(png)) return {};
    fs::create_directories(fs::path(png).parent_path());
    if (RunProgram({a.rsvg, "-w", std::to_string(s.size), "-h", std::to_string(height), "-o", png, key}) != 0) {
        // The cache file was written before rendering. Left in place, it would match on the next
        // run, and a PNG from an earlier build would then pass as current.
        fs::remove(key);  // so the next build tries again
        return png + ": rsvg-convert failed on " + key;
    }
    return {};
}

// Sounds are made once; their recipe lives in the converter, which the stamp depends on.
bool SoundsMissing(const Args& a) {
    // One absent file is enough for main to queue every sound task and finish the music again.
    for (const char* f : {"Music", "EndScreen", "LineDraw", "Painting"})
        if (!fs::exists(a.out + "/Sounds/" + f + ".wav")) return true;
    return false;
}

// Runs on the main thread once the parallel work is over, so a failed write can end the program
// directly.
void WriteText(const Args& a, const std::string& rel, const std::string& text) {
    bool changed = false;
    std::string e;
    if (!WriteFileIfChanged(a.out + "/" + rel, text, changed, e)) Die(e);
}

// Words, gallery tiles, pens, particles, the hint material and the credits.
void WriteDataAssets(const Args& a, const Manifest& man) {
    std::string words;
    // One word to a line in manifest order, so a line's position equals the entry's position in
    // man.main.
    for (auto& e : man.main) words += e.word + "\n";
    WriteText(a, "Categories/TestFolder/Words/words.txt", words);
    json tiles = json::array();
    for (auto& g : man.gallery)
        tiles.push_back({{"x", g.x}, {"FireBaseValue", g.fireBase}, {"n", g.n}, {"name", g.word}});
    WriteText(a, "Gallery/tiles.json", tiles.dump(1) + "\n");
    json pens = json::array();
    for (size_t i = 0; i < Pens().size(); ++i)
        pens.push_back(
            {{"index", i}, {"sprite", "Pens/" + std::to_string(i)}, {"name", Pens()[i].name}, {"tip", {0.14, 0.86}}});
    WriteText(a, "Pens/pens.json", pens.dump(1) + "\n");
    // Sprites drawn in the world at their own size keep their size on screen whatever the
    // picture's scale: fewer texels to a world unit at a smaller scale.
    const double k = BuildOptions{}.worldScale;
    // A 256-pixel sprite at this setting spans 2.56 * k world units. The same object is written
    // for every pen and for the cross and circle.
    json world = {{"pixelsPerUnit", 100.0 / k}};
    for (size_t i = 0; i < Pens().size(); ++i)
        WriteText(a, "Pens/" + std::to_string(i) + ".sprite.json", world.dump() + "\n");
    for (const char* s : {"Sprites/Cross", "Sprites/Circle"})
        WriteText(a, std::string(s) + ".sprite.json", world.dump() + "\n");
    // A word of praise about 3.2 units wide at a picture scale of 1 (most of a phone screen's width).
    json praise = {{"pixelsPerUnit", kPraiseWidth / (3.2 * k)}};
    // The pixel width cancels out: kPraiseWidth pixels at this setting span 3.2 * k units, for
    // example 1.6 at k = 0.5. The raster width can change without altering the size in the world.
    for (size_t i = 0; i < PraiseWords().size(); ++i)
        WriteText(a, "Sprites/Praise/" + std::to_string(i) + ".sprite.json", praise.dump() + "\n");
    // Particles fly in world units: sized for the picture's scale.
    json burst = {{"sprite", "Sprites/Spark"},
                  {"count", 16},
                  {"duration", 1.0},
                  {"lifetime", {0.5, 0.9}},
                  {"speed", {1.5 * k, 3.0 * k}},
                  {"spin", {-360, 360}},
                  {"size", {0.25 * k, 0.0}},
                  {"sizeCurve", "linear"},
                  {"colors", {"#fcea2b", "#ffffff", "#ffa7c0"}},
                  {"fade", {1.0, 0.0}},
                  {"gravity", -2.0 * k},
                  {"shape", "circle"},
                  {"radius", 0.1 * k},
                  {"destroyWhenDone", true}};
    // Assigning json makes a deep copy, so changes to the completion effect do not reach `burst`,
    // which the spray copies next.
    json completion = burst;
    // A word of praise rises from the burst; the template lasts until the word has faded.
    completion["duration"] = 1.75;
    completion["praise"] = json::array();
    // The names must match those SpriteJobs gives the praise sprites, which number PraiseWords()
    // from 0.
    for (size_t i = 0; i < PraiseWords().size(); ++i)
        completion["praise"].push_back("Sprites/Praise/" + std::to_string(i));
    WriteText(a, "Particles/CompletionParticle.particle", completion.dump(1) + "\n");
    // Starts from the plain burst, so it has no praise list. Whatever is not replaced below, such
    // as lifetime, spin and gravity, carries over.
    json spray = burst;
    spray["count"] = 30;
    spray["speed"] = {0.3 * k, 0.8 * k};
    spray["size"] = {0.12 * k, 0.0};
    // The json library turns a brace list into an object only if each element is a pair starting
    // with a string. Two bare strings therefore give an array, as wanted here.
    spray["colors"] = {"#92d3f5", "#ffffff"};
    spray["loop"] = true;
    spray["destroyWhenDone"] = false;
    WriteText(a, "Particles/Spray.particle", spray.dump(1) + "\n");
    // Specks of ink flicked from the nib while the pen is down: few, small, short-lived.
    json ink = {{"sprite", "Sprites/Dot"},          {"count", 8},         {"lifetime", {0.25, 0.5}},
                {"speed", {0.3 * k, 0.8 * k}},      {"spin", {0, 0}},     {"size", {0.13 * k, 0.04 * k}},
                {"colors", {"#000000", "#3f3f3f"}}, {"fade", {1.0, 0.0}}, {"destroyWhenDone", false}};
    WriteText(a, "Particles/InkSpecks.particle", ink.dump(1) + "\n");
    json mat = {{"name", "Mat 7"},
                {"shader", "unlit-transparent"},
                {"blend", "alpha"},
                {"properties", {{"_Color", {1.0, 1.0, 1.0, 0.1}}}}};
    WriteText(a, "Materials/Mat 7.mat", mat.dump(1) + "\n");
    // Credits are optional, but a path that was given and cannot be read stops the build.
    if (!a.credits.empty()) {
        std::string c;
        if (!ReadFile(a.credits, c)) Die(a.credits + ": cannot read");
        WriteText(a, "CREDITS.md", c);
    }
}

// The stamp is rewritten every time (not only when it changes): the build compares its time with
// the inputs', and an old stamp would make every build convert again.
void WriteStamp(const Args& a) {
    // Without --stamp there is nothing to mark.
    if (a.stamp.empty()) return;
    fs::create_directories(fs::path(a.stamp).parent_path());
    std::ofstream stamp(a.stamp, std::ios::binary | std::ios::trunc);
    if (!(stamp << "ok\n")) Die(a.stamp + ": cannot write");
}

}  // namespace

// Works in stages, each of which must succeed before the next: manifest and palette, pictures,
// then sprites and sounds, then data files, and the stamp last. A failed build ends earlier and so
// leaves the stamp's time as it was.
int main(int argc, char** argv) {
    Args a = ParseArgs(argc, argv);
    // Comes before the check for required options because probing uses the OpenMoji folder alone.
    if (!a.probe.empty()) return Probe(a);
    if (a.manifest.empty() || a.openmoji.empty() || a.out.empty())
        Die("usage: colorbook_convert --manifest FILE --openmoji DIR --out DIR [--art DIR] [--credits FILE] [--rsvg "
            "EXE] [--sox EXE] [--stamp FILE] [--stats] [--debug]");
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 2 covers that.
    const unsigned jobs = a.jobs ? a.jobs : std::max(2u, std::thread::hardware_concurrency());
    Manifest man;
    std::string error;
    if (!LoadManifest(a.manifest, a.openmoji, man, error)) Die(error);
    const std::string cache = a.out + "/.cache";
    fs::create_directories(cache);

    std::vector<PicJob> pics = PictureJobs(a, man, LoadPalette(a));
    // Sized before the tasks are made: each one writes to its own element by reference, so the
    // vector must not grow while they run.
    std::vector<std::string> statLines(pics.size()), errors;
    std::vector<std::function<std::string()>> tasks;
    // i is captured by value since it changes as the loop goes on. The rest is captured by
    // reference and outlives RunParallel.
    for (size_t i = 0; i < pics.size(); ++i)
        tasks.push_back([&, i] { return BuildTemplate(a, pics[i], statLines[i]); });
    RunParallel(tasks, jobs, errors);
    // Printed ahead of the error check, so the lines of pictures that worked still appear when
    // others failed; a failed one shows as a blank line.
    if (a.stats)
        for (auto& l : statLines) std::cout << l << "\n";
    DieOnErrors(errors);
    if (a.stats) return 0;

    // Without this the picture tasks would run a second time along with the sprites.
    tasks.clear();
    std::vector<SpriteJob> sprites = SpriteJobs(a, man);
    // s is copied into the task because the loop variable is gone by the time it runs.
    for (const SpriteJob& s : sprites) tasks.push_back([&a, &cache, s] { return RenderSprite(a, cache, s); });
    const std::string soundTmp = cache + "/sounds";
    fs::create_directories(soundTmp);
    fs::create_directories(a.out + "/Sounds");
    // Asked once, before the tasks run. They create sound files, so asking again afterwards could
    // give false and leave out FinishMusic.
    const bool makeSounds = SoundsMissing(a);
    if (makeSounds)
        for (auto& t : SoundTasks(a.sox, a.out, soundTmp)) tasks.push_back(t);
    RunParallel(tasks, jobs, errors);
    // Kept out of the parallel list because it needs the sound tasks to be done, and it is skipped
    // if any task failed.
    if (errors.empty() && makeSounds) {
        std::string e = FinishMusic(a.sox, a.out, soundTmp);
        if (!e.empty()) errors.push_back(e);
    }
    DieOnErrors(errors);

    WriteDataAssets(a, man);
    // Last on purpose: a stamp written earlier would mark the build as done even if a later step
    // stopped it.
    WriteStamp(a);
    std::cout << "colorbook_convert: " << pics.size() << " pictures, " << sprites.size() << " sprites, 6 sounds in "
              << a.out << "\n";
    return 0;
}
