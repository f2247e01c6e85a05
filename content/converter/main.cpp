// colorbook_convert: builds build/content from content/manifest.json and the OpenMoji art.
// Any bad input stops the build with the file and the reason; nothing is skipped silently.
#include "content/converter/Assets.h"
#include "content/converter/Jobs.h"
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
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace cb;
using namespace cb::conv;

namespace {

struct Args {
    std::string manifest, openmoji, art, credits, out, rsvg = "rsvg-convert", sox = "sox", stamp;
    bool stats = false;     // print each picture's counts instead of building
    bool debug = false;     // also draw each template into <out>/.debug for a look
    unsigned jobs = 0;
};

struct MainEntry { int id; std::string emoji, word; bool eraser; };
struct GalleryEntry { int x, fireBase, n; std::string emoji, word; };
struct SpecialEntry { int n; std::string emoji, word; };

struct Manifest {
    std::vector<MainEntry> main;
    std::vector<GalleryEntry> gallery;
    std::vector<SpecialEntry> special;
};

[[noreturn]] void Die(const std::string& msg) {
    std::cerr << "colorbook_convert: error: " << msg << "\n";
    std::exit(1);
}

void Keys(const json& o, const std::string& where, std::initializer_list<const char*> allowed,
          std::initializer_list<const char*> required) {
    if (!o.is_object()) Die(where + ": expected an object");
    for (auto& [k, v] : o.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) Die(where + ": unknown manifest entry '" + k + "'");
    }
    for (const char* r : required)
        if (!o.contains(r)) Die(where + ": missing '" + std::string(r) + "'");
}

int Int(const json& o, const char* k, const std::string& where) {
    if (!o[k].is_number_integer()) Die(where + ": '" + k + "' must be an integer");
    return o[k].get<int>();
}
std::string Str(const json& o, const char* k, const std::string& where) {
    if (!o[k].is_string() || o[k].get<std::string>().empty()) Die(where + ": '" + k + "' must be a non-empty string");
    return o[k].get<std::string>();
}

std::string SvgPath(const Args& a, const std::string& emoji) { return a.openmoji + "/color/svg/" + emoji + ".svg"; }

Manifest LoadManifest(const Args& a) {
    std::string text;
    if (!ReadFile(a.manifest, text)) Die(a.manifest + ": cannot read");
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        Die(a.manifest + ": " + e.what());
    }
    Keys(j, a.manifest, {"main", "gallery", "special"}, {"main", "gallery", "special"});
    Manifest m;
    std::set<int> ids;
    for (size_t i = 0; i < j["main"].size(); ++i) {
        const json& e = j["main"][i];
        std::string w = a.manifest + ": main[" + std::to_string(i) + "]";
        Keys(e, w, {"id", "emoji", "word", "eraser"}, {"id", "emoji", "word"});
        MainEntry me{Int(e, "id", w), Str(e, "emoji", w), Str(e, "word", w), e.value("eraser", false)};
        if (!ids.insert(me.id).second) Die(w + ": duplicate id " + std::to_string(me.id));
        m.main.push_back(me);
    }
    for (int id = 0; id < 75; ++id)
        if (!ids.count(id)) Die(a.manifest + ": main picture id " + std::to_string(id) + " is missing");
    if (ids.size() != 75) Die(a.manifest + ": main ids must be exactly 0..74");
    std::sort(m.main.begin(), m.main.end(), [](auto& x, auto& y) { return x.id < y.id; });
    std::set<int> xs, ns;
    for (size_t i = 0; i < j["gallery"].size(); ++i) {
        const json& e = j["gallery"][i];
        std::string w = a.manifest + ": gallery[" + std::to_string(i) + "]";
        Keys(e, w, {"x", "FireBaseValue", "n", "emoji", "word"}, {"x", "FireBaseValue", "n", "emoji", "word"});
        GalleryEntry g{Int(e, "x", w), Int(e, "FireBaseValue", w), Int(e, "n", w), Str(e, "emoji", w), Str(e, "word", w)};
        if (g.x < 0 || !xs.insert(g.x).second) Die(w + ": tile index must be unique and >= 0");
        if (g.n < 1 || !ns.insert(g.n).second) Die(w + ": picture number must be unique and >= 1");
        m.gallery.push_back(g);
    }
    if (m.gallery.size() < 24) Die(a.manifest + ": at least 24 gallery tiles are needed");
    std::set<int> sn;
    for (size_t i = 0; i < j["special"].size(); ++i) {
        const json& e = j["special"][i];
        std::string w = a.manifest + ": special[" + std::to_string(i) + "]";
        Keys(e, w, {"n", "emoji", "word"}, {"n", "emoji", "word"});
        SpecialEntry s{Int(e, "n", w), Str(e, "emoji", w), Str(e, "word", w)};
        if (s.n < 1 || s.n > 7 || !sn.insert(s.n).second) Die(w + ": special number must be 1..7, once each");
        m.special.push_back(s);
    }
    if (sn.size() != 7) Die(a.manifest + ": special pictures 1..7 are needed");
    int erasers = 0;
    for (auto& e : m.main) erasers += e.eraser;
    if (erasers < 3) Die(a.manifest + ": at least three main pictures must be eraser pictures");
    auto exists = [&](const std::string& emoji, const std::string& where) {
        if (!fs::exists(SvgPath(a, emoji))) Die(where + ": no OpenMoji art " + SvgPath(a, emoji));
    };
    for (auto& e : m.main) exists(e.emoji, a.manifest + ": main id " + std::to_string(e.id));
    for (auto& e : m.gallery) exists(e.emoji, a.manifest + ": gallery x " + std::to_string(e.x));
    for (auto& e : m.special) exists(e.emoji, a.manifest + ": special " + std::to_string(e.n));
    return m;
}

std::vector<Rgba> LoadPalette(const Args& a) {
    std::string path = a.openmoji + "/data/color-palette.json", text;
    if (!ReadFile(path, text)) Die(path + ": cannot read");
    std::vector<Rgba> out;
    try {
        json doc = json::parse(text);
        for (const json& c : doc.at("colors")) {
            Rgba r;
            if (!ParseColorText(c.get<std::string>(), r)) Die(path + ": bad colour " + c.dump());
            if (r.r + r.g + r.b < 0.05) continue;  // black is the line colour
            out.push_back(r);
        }
    } catch (const json::exception& e) {
        Die(path + ": " + e.what());
    }
    return out;
}

// A sprite to rasterise: the SVG text and where the PNG goes.
struct SpriteJob {
    std::string svg, png;
    int size;
};

// Draws a template as an SVG (areas in their colours, lines, scenery, strays) for a quick look.
std::string DebugSvg(const PictureTemplate& p) {
    std::string s = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-3 -3 6 6"><rect x="-3" y="-3" width="6" height="6" fill="#fff"/><g transform="scale(1,-1)">)~";
    char buf[256];
    auto hex = [&](PicColor c) {
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(c.r * 255 + .5), int(c.g * 255 + .5), int(c.b * 255 + .5));
        return std::string(buf);
    };
    auto mesh = [&](const PicMesh& m, const std::string& fill) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const PicVec2 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
            std::snprintf(buf, sizeof buf, "<path d=\"M%g %gL%g %gL%g %gZ\" fill=\"", a.x, a.y, b.x, b.y, c.x, c.y);
            s += buf + fill + "\" stroke=\"" + fill + "\" stroke-width=\"0.005\"/>";
        }
    };
    for (const PicArea& a : p.areas) mesh(a.mesh, hex(a.correct));
    for (size_t i = 0; i < p.segments.size(); ++i) {
        const PicSegment& g = p.segments[i];
        s += "<path fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke-width=\"" + std::to_string(g.width) + "\" d=\"";
        for (size_t k = 0; k < g.points.size(); ++k) {
            std::snprintf(buf, sizeof buf, "%s%g %g", k ? "L" : "M", g.points[k].x, g.points[k].y);
            s += buf;
        }
        s += g.closed ? "Z\"/>" : "\"/>";
        std::snprintf(buf, sizeof buf, "<circle cx=\"%g\" cy=\"%g\" r=\"0.05\" fill=\"#0a0\"/>", g.points[0].x, g.points[0].y);
        s += buf;
        if (g.hasStray) {
            s += "<path fill=\"none\" stroke=\"#d00\" stroke-width=\"0.08\" d=\"";
            for (size_t k = 0; k < g.stray.points.size(); ++k) {
                std::snprintf(buf, sizeof buf, "%s%g %g", k ? "L" : "M", g.stray.points[k].x, g.stray.points[k].y);
                s += buf;
            }
            s += "\"/>";
        }
    }
    for (const PicScenery& sc : p.scenery) mesh(sc.mesh, hex(sc.color));
    for (const PicArea& a : p.areas) {
        std::snprintf(buf, sizeof buf, "<circle cx=\"%g\" cy=\"%g\" r=\"0.06\" fill=\"#f0f\"/>", a.MidPoint.x, a.MidPoint.y);
        s += buf;
    }
    return s + "</g></svg>";
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto val = [&]() -> std::string {
            if (i + 1 >= argc) Die("missing value for " + k);
            return argv[++i];
        };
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
        else if (k == "--probe") {
            // Counts for candidate art: --probe HEX... (needs --openmoji first).
            for (++i; i < argc; ++i) {
                SvgArt art;
                std::string e;
                PictureTemplate pic;
                BuildStats st;
                BuildOptions o;
                o.palette = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
                if (!LoadSvg(SvgPath(a, argv[i]), 0.1, art, e) || !BuildPicture(art, o, pic, st, e)) {
                    std::cout << argv[i] << " ERROR " << e << "\n";
                    continue;
                }
                double minArea = 1e9;
                for (auto& ar : pic.areas) minArea = std::min(minArea, double(ar.refArea));
                std::cout << argv[i] << " areas " << st.areas << " segments " << st.segments << " scenery "
                          << st.scenery << " minArea " << minArea << "\n";
            }
            return 0;
        }
        else Die("unknown argument " + k);
    }
    if (a.manifest.empty() || a.openmoji.empty() || a.out.empty())
        Die("usage: colorbook_convert --manifest FILE --openmoji DIR --out DIR [--art DIR] [--credits FILE] [--rsvg EXE] [--sox EXE] [--stamp FILE] [--stats] [--debug]");
    unsigned jobs = a.jobs ? a.jobs : std::max(2u, std::thread::hardware_concurrency());

    Manifest man = LoadManifest(a);
    std::vector<Rgba> palette = LoadPalette(a);
    fs::create_directories(a.out);
    std::string cache = a.out + "/.cache";
    fs::create_directories(cache);

    // --- Picture templates.
    struct PicJob { std::string resource, svg, label; BuildOptions opt; };
    std::vector<PicJob> pics;
    for (auto& e : man.main) {
        BuildOptions o;
        o.kind = PictureKind::Main;
        o.eraser = e.eraser;
        o.seed = e.id;
        pics.push_back({"Categories/0/" + std::to_string(e.id), SvgPath(a, e.emoji), e.word, o});
    }
    for (auto& e : man.gallery) {
        BuildOptions o;
        o.kind = PictureKind::Gallery;
        o.seed = 1000 + e.x;
        pics.push_back({"Categories/1/" + std::to_string(e.x), SvgPath(a, e.emoji), e.word, o});
    }
    for (auto& e : man.special) {
        BuildOptions o;
        o.kind = PictureKind::Special;
        o.seed = 2000 + e.n;
        o.specialNumber = e.n;
        pics.push_back({"Categories/2/" + std::to_string(e.n), SvgPath(a, e.emoji), e.word, o});
    }
    std::vector<std::string> errors;
    std::vector<std::string> statLines(pics.size());
    std::vector<std::function<std::string()>> tasks;
    for (size_t i = 0; i < pics.size(); ++i) {
        tasks.push_back([&, i]() -> std::string {
            PicJob& j = pics[i];
            j.opt.palette = palette;
            SvgArt art;
            std::string e;
            if (!LoadSvg(j.svg, 0.1, art, e)) return j.svg + ": " + e;
            PictureTemplate pic;
            BuildStats st;
            if (!BuildPicture(art, j.opt, pic, st, e)) return j.svg + ": " + e;
            pic.name = j.label;
            // Segment lengths tell how long tracing takes (the pen follows at about 2 units a second).
            double shortest = pic.segments.empty() ? 0 : 1e300, longest = 0, total = 0;
            for (const PicSegment& g : pic.segments) {
                double len = 0;
                size_t n = g.points.size();
                for (size_t k = 0; k + (g.closed ? 0 : 1) < n; ++k)
                    len += std::hypot(g.points[(k + 1) % n].x - g.points[k].x, g.points[(k + 1) % n].y - g.points[k].y);
                shortest = std::min(shortest, len);
                longest = std::max(longest, len);
                total += len;
            }
            char line[256];
            std::snprintf(line, sizeof line,
                          "%-18s %-14s areas %2d segments %2d scenery %2d  length min %5.2f max %5.2f total %6.2f",
                          j.resource.c_str(), j.label.c_str(), st.areas, st.segments, st.scenery, shortest, longest, total);
            statLines[i] = line;
            if (a.stats) return {};
            bool changed = false;
            std::string file = a.out + "/" + j.resource + ".pic";
            if (!WriteFileIfChanged(file, WritePicture(pic), changed, e)) return e;
            if (a.debug) {
                std::string dbg = a.out + "/.debug/" + j.resource + ".svg";
                if (!WriteFileIfChanged(dbg, DebugSvg(pic), changed, e)) return e;
                if (RunProgram({a.rsvg, "-w", "512", "-h", "512", dbg, "-o", a.out + "/.debug/" + j.resource + ".png"}) != 0)
                    return dbg + ": rsvg-convert failed";
            }
            return {};
        });
    }
    RunParallel(tasks, jobs, errors);
    if (a.stats) {
        for (auto& l : statLines) std::cout << l << "\n";
    }
    if (!errors.empty()) {
        for (auto& e : errors) std::cerr << "colorbook_convert: error: " << e << "\n";
        return 1;
    }
    if (a.stats) return 0;

    // --- Sprites.
    std::vector<SpriteJob> sprites;
    auto art = [&](const std::string& emoji) {
        std::string t;
        if (!ReadFile(SvgPath(a, emoji), t)) Die(SvgPath(a, emoji) + ": cannot read");
        return t;
    };
    auto variant = [&](const std::string& text, Variant v, const std::string& from) {
        std::string s = MakeVariant(text, v);
        if (s.empty()) Die(from + ": malformed SVG");
        return s;
    };
    for (auto& e : man.main) {
        std::string t = art(e.emoji);
        sprites.push_back({variant(t, Variant::Original, e.emoji), "Previews/" + std::to_string(e.id), 256});
    }
    for (auto& e : man.gallery) {
        std::string t = art(e.emoji), n = std::to_string(e.n);
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/colored/colored " + n, 256});
        sprites.push_back({variant(t, Variant::LineOnCard, e.emoji), "Gallery updated/progression/uncolored" + n, 256});
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/finished/" + n, 512});
    }
    for (auto& e : man.special) {
        std::string t = art(e.emoji), n = std::to_string(e.n);
        sprites.push_back({variant(t, Variant::LineOnCard, e.emoji), "Gallery updated/SPECIAL LEVEL/images/0" + n, 384});
        sprites.push_back({variant(t, Variant::OnCard, e.emoji), "Gallery updated/SPECIAL LEVEL/images/" + n, 384});
        sprites.push_back({variant(t, Variant::Glow, e.emoji), "Gallery updated/SPECIAL LEVEL/images/00" + n, 384});
        sprites.push_back({t, "Realistic/" + n, 1024});
    }
    json pens = json::array();
    for (size_t i = 0; i < Pens().size(); ++i) {
        sprites.push_back({PenSvg(Pens()[i]), "Pens/" + std::to_string(i), 256});
        pens.push_back({{"index", i}, {"sprite", "Pens/" + std::to_string(i)}, {"name", Pens()[i].name}, {"tip", {0.14, 0.86}}});
    }
    for (const char* s : {"Eraser", "Dot", "Brush", "Cross", "Circle", "Spark"})
        sprites.push_back({SpriteSvg(s), std::string("Sprites/") + s, s == std::string("Dot") ? 128 : 256});
    const std::vector<std::pair<std::string, std::string>> icons = {
        {"settings", "2699"}, {"undo", "21A9"}, {"pen", "270F"}, {"gallery", "1F5BC"}, {"forward", "27A1"},
        {"back", "2B05"}, {"sound", "1F50A"}, {"music", "1F3B5"}, {"vibration", "1F4F3"}, {"star", "2B50"},
        {"tick", "2714"}, {"lock", "1F512"}, {"close", "274C"}, {"privacy", "1F6E1"}, {"done", "2705"},
        {"sound_off", "1F507"}};
    for (auto& [name, emoji] : icons) {
        if (!fs::exists(SvgPath(a, emoji))) Die("icon " + name + ": no OpenMoji art " + emoji);
        sprites.push_back({art(emoji), "Icons/" + name, 128});
    }
    sprites.push_back({variant(art("1F3B5"), Variant::Slashed, "1F3B5"), "Icons/music_off", 128});
    sprites.push_back({variant(art("1F4F3"), Variant::Slashed, "1F4F3"), "Icons/vibration_off", 128});

    tasks.clear();
    for (const SpriteJob& s : sprites) {
        tasks.push_back([&a, &cache, s]() -> std::string {
            std::string key = cache + "/" + s.png + "@" + std::to_string(s.size) + ".svg";
            std::string png = a.out + "/" + s.png + ".png";
            bool changed = false;
            std::string e;
            if (!WriteFileIfChanged(key, s.svg, changed, e)) return e;
            if (!changed && fs::exists(png)) return {};
            fs::create_directories(fs::path(png).parent_path());
            if (RunProgram({a.rsvg, "-w", std::to_string(s.size), "-h", std::to_string(s.size), "-o", png, key}) != 0) {
                fs::remove(key);  // so the next build tries again
                return png + ": rsvg-convert failed on " + key;
            }
            return {};
        });
    }
    // --- Sounds (made once; their recipe lives in the converter, which the stamp depends on).
    std::string soundTmp = cache + "/sounds";
    fs::create_directories(soundTmp);
    fs::create_directories(a.out + "/Sounds");
    bool makeSounds = false;
    for (const char* f : {"Music", "EndScreen", "LineDraw", "Painting"})
        if (!fs::exists(a.out + "/Sounds/" + f + ".wav")) makeSounds = true;
    if (makeSounds)
        for (auto& t : SoundTasks(a.sox, a.out, soundTmp)) tasks.push_back(t);
    RunParallel(tasks, jobs, errors);
    if (errors.empty() && makeSounds) {
        std::string e = FinishMusic(a.sox, a.out, soundTmp);
        if (!e.empty()) errors.push_back(e);
    }
    if (!errors.empty()) {
        for (auto& e : errors) std::cerr << "colorbook_convert: error: " << e << "\n";
        return 1;
    }

    // --- Text and data assets.
    auto write = [&](const std::string& rel, const std::string& text) {
        bool changed = false;
        std::string e;
        if (!WriteFileIfChanged(a.out + "/" + rel, text, changed, e)) Die(e);
    };
    std::string words;
    for (auto& e : man.main) words += e.word + "\n";
    write("Categories/TestFolder/Words/words.txt", words);
    json tiles = json::array();
    for (auto& g : man.gallery) tiles.push_back({{"x", g.x}, {"FireBaseValue", g.fireBase}, {"n", g.n}, {"name", g.word}});
    write("Gallery/tiles.json", tiles.dump(1) + "\n");
    write("Pens/pens.json", pens.dump(1) + "\n");
    json burst = {{"sprite", "Sprites/Spark"}, {"count", 16}, {"duration", 1.0}, {"lifetime", {0.5, 0.9}},
                  {"speed", {1.5, 3.0}}, {"spin", {-360, 360}}, {"size", {0.25, 0.0}}, {"sizeCurve", "linear"},
                  {"colors", {"#fcea2b", "#ffffff", "#ffa7c0"}}, {"fade", {1.0, 0.0}}, {"gravity", -2.0},
                  {"shape", "circle"}, {"radius", 0.1}, {"destroyWhenDone", true}};
    write("Particles/CompletionParticle.particle", burst.dump(1) + "\n");
    json spray = burst;
    spray["count"] = 30;
    spray["speed"] = {0.3, 0.8};
    spray["size"] = {0.12, 0.0};
    spray["colors"] = {"#92d3f5", "#ffffff"};
    spray["loop"] = true;
    spray["destroyWhenDone"] = false;
    write("Particles/Spray.particle", spray.dump(1) + "\n");
    json mat = {{"name", "Mat 7"}, {"shader", "unlit-transparent"}, {"blend", "alpha"},
                {"properties", {{"_Color", {1.0, 1.0, 1.0, 0.1}}}}};
    write("Materials/Mat 7.mat", mat.dump(1) + "\n");
    if (!a.credits.empty()) {
        std::string c;
        if (!ReadFile(a.credits, c)) Die(a.credits + ": cannot read");
        write("CREDITS.md", c);
    }
    // The stamp is rewritten every time (not only when it changes): the build compares its time
    // with the inputs', and an old stamp would make every build convert again.
    if (!a.stamp.empty()) {
        fs::create_directories(fs::path(a.stamp).parent_path());
        std::ofstream stamp(a.stamp, std::ios::binary | std::ios::trunc);
        if (!(stamp << "ok\n")) Die(a.stamp + ": cannot write");
    }
    std::cout << "colorbook_convert: " << pics.size() << " pictures, " << sprites.size()
              << " sprites, 6 sounds in " << a.out << "\n";
    return 0;
}
