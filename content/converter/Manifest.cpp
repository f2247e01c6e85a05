/*
 * Reads the picture list from JSON, checks it completely and hands it over only if everything
 * holds. LoadManifest parses the text and runs one reader per list, then CheckArt looks for the
 * art files. The first fault throws and ends the work, so later checks may rely on the earlier
 * ones. Keys has to run on an object before Int or Str touch its entries.
 */
#include "content/converter/Manifest.h"

#include "content/converter/Jobs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

namespace cb::conv {

namespace {

using nlohmann::json;

// The error texts below spell out these limits, so a changed limit needs its text changed too.
constexpr int kMainPictures = 75;
constexpr int kSpecialPictures = 7;
constexpr size_t kMinGalleryTiles = 24;
constexpr int kMinErasers = 3;

// The first fault found, thrown to LoadManifest and turned into its error text.
struct Bad {
    // The complete message, already starting with the file path, so the handler adds nothing.
    std::string what;
};

// Unknown entries are refused as well as missing ones, so a misspelt optional key is reported
// instead of being silently ignored.
void Keys(const json& o, const std::string& where, std::initializer_list<const char*> allowed,
          std::initializer_list<const char*> required) {
    if (!o.is_object()) throw Bad{where + ": expected an object"};
    for (auto& [k, v] : o.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) throw Bad{where + ": unknown manifest entry '" + k + "'"};
    }
    for (const char* r : required)
        if (!o.contains(r)) throw Bad{where + ": missing '" + std::string(r) + "'"};
}

// The key must exist: looking up an absent key in a constant JSON object is undefined. A number
// written as 3.0 is not an integer here and is refused.
int Int(const json& o, const char* k, const std::string& where) {
    if (!o[k].is_number_integer()) throw Bad{where + ": '" + k + "' must be an integer"};
    return o[k].get<int>();
}

std::string Str(const json& o, const char* k, const std::string& where) {
    if (!o[k].is_string() || o[k].get<std::string>().empty())
        throw Bad{where + ": '" + k + "' must be a non-empty string"};
    return o[k].get<std::string>();
}

void ReadMain(const json& list, const std::string& file, Manifest& m) {
    std::set<int> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string w = file + ": main[" + std::to_string(i) + "]";
        Keys(e, w, {"id", "emoji", "word", "eraser"}, {"id", "emoji", "word"});
        // Only eraser may be left out and then counts as false. A value that is not a boolean
        // makes the JSON library throw, which LoadManifest also catches.
        MainEntry me{Int(e, "id", w), Str(e, "emoji", w), Str(e, "word", w), e.value("eraser", false)};
        if (!ids.insert(me.id).second) throw Bad{w + ": duplicate id " + std::to_string(me.id)};
        m.main.push_back(me);
    }
    for (int id = 0; id < kMainPictures; ++id)
        if (!ids.count(id)) throw Bad{file + ": main picture id " + std::to_string(id) + " is missing"};
    // All ids from 0 to 74 are present by now and duplicates were refused, so a different count
    // means an id outside the range, such as 75 or -1.
    if (ids.size() != kMainPictures) throw Bad{file + ": main ids must be exactly 0..74"};
    // With the ids complete and unique, sorting puts each picture at the index equal to its id.
    std::sort(m.main.begin(), m.main.end(), [](auto& x, auto& y) { return x.id < y.id; });
    int erasers = 0;
    for (auto& e : m.main) erasers += e.eraser;
    if (erasers < kMinErasers) throw Bad{file + ": at least three main pictures must be eraser pictures"};
}

void ReadGallery(const json& list, const std::string& file, Manifest& m) {
    std::set<int> xs, ns;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string w = file + ": gallery[" + std::to_string(i) + "]";
        Keys(e, w, {"x", "FireBaseValue", "n", "emoji", "word"}, {"x", "FireBaseValue", "n", "emoji", "word"});
        GalleryEntry g{Int(e, "x", w), Int(e, "FireBaseValue", w), Int(e, "n", w), Str(e, "emoji", w),
                       Str(e, "word", w)};
        // Tile indices may have gaps, and the tiles keep the order of the file. The insertion
        // doubles as the duplicate test.
        if (g.x < 0 || !xs.insert(g.x).second) throw Bad{w + ": tile index must be unique and >= 0"};
        if (g.n < 1 || !ns.insert(g.n).second) throw Bad{w + ": picture number must be unique and >= 1"};
        m.gallery.push_back(g);
    }
    if (m.gallery.size() < kMinGalleryTiles) throw Bad{file + ": at least 24 gallery tiles are needed"};
}

void ReadSpecial(const json& list, const std::string& file, Manifest& m) {
    std::set<int> sn;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string w = file + ": special[" + std::to_string(i) + "]";
        Keys(e, w, {"n", "emoji", "word"}, {"n", "emoji", "word"});
        SpecialEntry s{Int(e, "n", w), Str(e, "emoji", w), Str(e, "word", w)};
        // Range and uniqueness are checked here, so counting seven entries afterwards proves that
        // 1 to 7 are all there.
        if (s.n < 1 || s.n > kSpecialPictures || !sn.insert(s.n).second)
            throw Bad{w + ": special number must be 1..7, once each"};
        m.special.push_back(s);
    }
    if (sn.size() != kSpecialPictures) throw Bad{file + ": special pictures 1..7 are needed"};
}

// Runs after the lists are read, so a missing drawing is reported only for a manifest that is
// otherwise valid.
void CheckArt(const std::string& file, const std::string& openmoji, const Manifest& m) {
    auto exists = [&](const std::string& emoji, const std::string& where) {
        if (!std::filesystem::exists(SvgPath(openmoji, emoji)))
            throw Bad{where + ": no OpenMoji art " + SvgPath(openmoji, emoji)};
    };
    for (auto& e : m.main) exists(e.emoji, file + ": main id " + std::to_string(e.id));
    for (auto& e : m.gallery) exists(e.emoji, file + ": gallery x " + std::to_string(e.x));
    for (auto& e : m.special) exists(e.emoji, file + ": special " + std::to_string(e.n));
}

}  // namespace

std::string SvgPath(const std::string& openmoji, const std::string& emoji) {
    return openmoji + "/color/svg/" + emoji + ".svg";
}

bool LoadManifest(const std::string& path, const std::string& openmoji, Manifest& out, std::string& error) {
    std::string text;
    if (!ReadFile(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    try {
        json j = json::parse(text);
        Keys(j, path, {"main", "gallery", "special"}, {"main", "gallery", "special"});
        // Filled locally and moved to out at the very end, so a failed load leaves the caller's
        // manifest untouched.
        Manifest m;
        ReadMain(j["main"], path, m);
        ReadGallery(j["gallery"], path, m);
        ReadSpecial(j["special"], path, m);
        CheckArt(path, openmoji, m);
        out = std::move(m);
        return true;
    } catch (const Bad& b) {
        // Bad does not derive from std::exception and needs its own handler. The other handler
        // covers JSON syntax and type errors and file system errors, which lack the path.
        error = b.what;
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
    }
    return false;
}

}  // namespace cb::conv
