/*
 * Turns the text of the small JSON content files into plain structs, with problems collected as
 * lines of text. Parse gives the document, ParseList narrows it to a bounded array, and Fields
 * checks one object's members, writing to the caller's variable only when the value is good, so
 * defaults survive a bad or absent member. The list readers carry on past a bad entry; the
 * particle and material readers fill a local struct and hand it over only if the error list did
 * not grow. ReadWords stands apart, taking plain text and reporting nothing.
 */
#include "content/format/ContentJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace cb {
namespace {

using nlohmann::json;

constexpr size_t kMaxTiles = 500;
constexpr size_t kMaxPens = 64;

// Outside text quoted in an error: printable, and short.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char ch : s.substr(0, 40)) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // below 0x20 without this cast.
        auto c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7f ? '?' : ch;
    }
    return out + (s.size() > 40 ? "...\"" : "\"");
}

// Members of one JSON object, read with their types and ranges checked; each problem is one
// error naming the file, the place in it and the member.
class Fields {
public:
    // Keeps references to the object and the error list, so both must outlive it. `where` is put
    // in front of each message as it stands and so brings its own ": ".
    Fields(const json& j, std::string where, ContentErrors& errors)
        : j_(j), where_(std::move(where)), errors_(errors) {}

    // True means the value was read or an optional member is absent; in the second case `out`
    // keeps what the caller put there.
    bool Int(const char* key, int& out, long long lo, long long hi, bool required) {
        const json* v = Find(key, required);
        if (!v) return !required;
        // 3.0 is stored as a float and is refused. An unsigned value too big for long long turns
        // negative in get, so it is compared once more as unsigned.
        if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi ||
            (v->is_number_unsigned() && v->get<unsigned long long>() > (unsigned long long)hi))
            return Bad(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = int(v->get<long long>());
        return true;
    }
    bool Float(const char* key, float& out, double lo, double hi) {
        const json* v = Find(key, false);
        if (!v) return true;
        if (!Number(*v, lo, hi, out)) return Bad(key, "must be a number from " + Num(lo) + " to " + Num(hi));
        return true;
    }
    // [min, max]
    bool Range(const char* key, float& lo, float& hi, double min, double max) {
        // Both numbers go to temporaries first, so a pair with one bad half changes neither
        // output. The order of the two is not checked here.
        const json* v = Find(key, false);
        if (!v) return true;
        float a, b;
        if (!v->is_array() || v->size() != 2 || !Number((*v)[0], min, max, a) || !Number((*v)[1], min, max, b))
            return Bad(key, "must be a pair of numbers from " + Num(min) + " to " + Num(max));
        lo = a;
        hi = b;
        return true;
    }
    bool String(const char* key, std::string& out, bool required, size_t maxBytes = 256) {
        const json* v = Find(key, required);
        if (!v) return !required;
        // The limit counts bytes, not characters, and get_ref looks at the text without copying
        // it. Empty text passes.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > maxBytes)
            return Bad(key, "must be text of at most " + std::to_string(maxBytes) + " bytes");
        out = v->get<std::string>();
        return true;
    }
    bool Bool(const char* key, bool& out) {
        const json* v = Find(key, false);
        if (!v) return true;
        if (!v->is_boolean()) return Bad(key, "must be true or false");
        out = v->get<bool>();
        return true;
    }
    bool Has(const char* key) const { return j_.contains(key); }
    // The pointer leads into the object given to the constructor. A member whose value is null is
    // still found, and then fails the type check of the method that asked.
    const json* Find(const char* key, bool required) {
        auto it = j_.find(key);
        if (it == j_.end()) {
            if (required) Bad(key, "is missing");
            return nullptr;
        }
        return &*it;
    }
    // The constant false lets a reader report and fail in one return statement.
    bool Bad(const char* key, const std::string& why) {
        errors_.push_back(where_ + "\"" + key + "\" " + why);
        return false;
    }

    static bool Number(const json& v, double lo, double hi, float& out) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // NaN makes both comparisons false, so the range test alone would let it through. The
        // range is tested as double, before narrowing to float.
        if (!std::isfinite(d) || d < lo || d > hi) return false;
        out = float(d);
        return true;
    }

private:
    static std::string Num(double d) {
        char buf[32];
        // %g prints a limit as "36000" or "0.5", without the trailing zeros std::to_string would
        // add.
        std::snprintf(buf, sizeof buf, "%g", d);
        return buf;
    }
    const json& j_;
    std::string where_;
    ContentErrors& errors_;
};

// The file's JSON, or null with an error.
json Parse(std::string_view text, const std::string& file, ContentErrors& errors) {
    // The last argument turns exceptions off: a syntax error comes back as a discarded value
    // instead.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        errors.push_back(file + ": not valid JSON");
        return json();
    }
    return j;
}

json ParseList(std::string_view text, const std::string& file, const char* what, size_t max, ContentErrors& errors) {
    json j = Parse(text, file, errors);
    // Parse has already reported bad text, so the caller gets an empty list and no second error.
    if (j.is_discarded() || j.is_null()) return json::array();
    if (!j.is_array()) {
        errors.push_back(file + ": not a list of " + what);
        return json::array();
    }
    if (j.size() > max) {
        errors.push_back(file + ": " + std::to_string(j.size()) + " " + what + "; at most " + std::to_string(max) +
                         " are read");
        // Only the tail goes, so the entries kept still have their places. With a limit of 500 and
        // 502 entries, places 500 and 501 are dropped.
        j.erase(j.begin() + std::ptrdiff_t(max), j.end());
    }
    return j;
}

}  // namespace

bool ParseHexColor(std::string_view s, Rgba& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form is opaque.
    float v[4] = {0, 0, 0, 1};
    // Seven characters give i = 0 to 2, nine give 0 to 3. In "#ff8000" the pair "80" becomes 8 *
    // 16 + 0 = 128, stored as 128 / 255, about 0.5.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int byte = 0;
        for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
            char c = s[k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            byte = byte * 16 + d;
        }
        v[i] = float(byte) / 255.f;
    }
    // Reached only when each digit was good, so a failed call leaves `out` alone.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::vector<GalleryTile> ReadGalleryTiles(std::string_view text, const std::string& file, ContentErrors& errors) {
    std::vector<GalleryTile> tiles;
    json list = ParseList(text, file, "tiles", kMaxTiles, errors);
    for (size_t i = 0; i < list.size(); ++i) {
        // Places count from 0. Since bad tiles are skipped, a tile's place in the result can be
        // lower than the one named in an error.
        std::string where = file + ": tile " + std::to_string(i) + ": ";
        if (!list[i].is_object()) {
            errors.push_back(where + "not an object");
            continue;
        }
        Fields f(list[i], where, errors);
        GalleryTile t;
        bool ok = f.Int("n", t.n, 0, 99999, true);
        // The read stands left of && so that it runs even after an earlier failure, and one pass
        // reports each bad member of the tile.
        ok = f.Int("x", t.x, 0, 999, true) && ok;
        ok = f.Int("FireBaseValue", t.FireBaseValue, 0, 99999, true) && ok;
        ok = f.String("name", t.name, false) && ok;
        if (ok) tiles.push_back(t);
    }
    return tiles;
}

std::vector<PenEntry> ReadPens(std::string_view text, const std::string& file, ContentErrors& errors) {
    std::vector<PenEntry> pens;
    json list = ParseList(text, file, "pens", kMaxPens, errors);
    for (size_t i = 0; i < list.size(); ++i) {
        // A pen's place in the list is its place in the panel, so a bad entry keeps its place
        // with the defaults where its members are bad.
        std::string where = file + ": pen " + std::to_string(i) + ": ";
        PenEntry p;
        // The place in the list is the default; a good "index" member replaces it, and a bad one
        // leaves it, as Int does not write on failure.
        p.index = int(i);
        if (!list[i].is_object()) {
            errors.push_back(where + "not an object");
            pens.push_back(p);
            continue;
        }
        Fields f(list[i], where, errors);
        f.Int("index", p.index, 0, (long long)kMaxPens - 1, false);
        f.String("name", p.name, false, 64);
        f.String("sprite", p.sprite, true);
        float tx = 0, ty = 0;
        // Also true when "tip" is absent; tx and ty are then still 0, the same as the entry's
        // default.
        if (f.Range("tip", tx, ty, 0, 1)) {
            p.tip[0] = tx;
            p.tip[1] = ty;
        }
        pens.push_back(p);
    }
    return pens;
}

std::vector<std::string> ReadWords(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    // At start == size one last empty line is looked at and dropped; start then moves past the
    // size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        size_t a = line.find_first_not_of(" \t\v\f"), b = line.find_last_not_of(" \t\v\f");
        // A blank line takes no number: "cat", "", "dog" gives cat at 0 and dog at 1.
        if (a != std::string_view::npos) words.emplace_back(line.substr(a, b - a + 1));
        // "\r\n" is one line end.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return words;
}

bool ReadParticle(std::string_view text, const std::string& file, ParticleSettings& out, ContentErrors& errors) {
    json j = Parse(text, file, errors);
    if (j.is_discarded() || j.is_null()) return false;
    if (!j.is_object()) {
        errors.push_back(file + ": not a JSON object");
        return false;
    }
    // The caller's list may already hold errors from other files, so success is judged by growth,
    // not by emptiness.
    size_t before = errors.size();
    Fields f(j, file + ": ", errors);
    ParticleSettings p;
    f.Int("count", p.count, 1, ParticleSettings::kMaxCount, false);
    f.Range("lifetime", p.lifetimeMin, p.lifetimeMax, 0, 60);
    // Range accepts [3, 2], so the order is tested here. If "lifetime" was absent or bad, the
    // equal defaults remain and no second error appears.
    if (p.lifetimeMin > p.lifetimeMax) f.Bad("lifetime", "must not start above its end");
    f.Range("speed", p.speedMin, p.speedMax, -1000, 1000);
    f.Range("spin", p.spinMin, p.spinMax, -36000, 36000);
    // A start and an end size rather than a minimum and maximum, so a falling pair is normal; the
    // defaults themselves shrink.
    f.Range("size", p.startSize, p.endSize, 0, 100);
    f.Float("gravity", p.gravity, -1000, 1000);
    p.fade = f.Has("fade");
    f.Bool("destroyWhenDone", p.destroyWhenDone);
    f.String("sprite", p.sprite, false);
    f.Float("duration", p.duration, 0, 60);
    if (const json* w = f.Find("praise", false)) {
        if (!w->is_array() || w->empty() || w->size() > ParticleSettings::kMaxPraise) {
            f.Bad("praise", "must be a list of 1 to " + std::to_string(ParticleSettings::kMaxPraise) + " sprites");
        } else {
            for (const json& s : *w) {
                if (!s.is_string() || s.get_ref<const std::string&>().empty() ||
                    s.get_ref<const std::string&>().size() > 256) {
                    f.Bad("praise", "every entry must be a sprite's resource path");
                    // One error covers the whole list; the colours below are reported entry by
                    // entry instead.
                    break;
                }
                p.praise.push_back(s.get<std::string>());
            }
        }
    }
    if (const json* c = f.Find("colors", false)) {
        if (!c->is_array() || c->size() > 64) {
            f.Bad("colors", "must be a list of at most 64 colours");
        } else {
            for (size_t i = 0; i < c->size(); ++i) {
                Rgba col;
                if (!(*c)[i].is_string() || !ParseHexColor((*c)[i].get_ref<const std::string&>(), col))
                    f.Bad("colors",
                          "entry " + std::to_string(i) + " must be \"#rrggbb\" or \"#rrggbbaa\"" +
                              ((*c)[i].is_string() ? ", not " + Quoted((*c)[i].get_ref<const std::string&>()) : ""));
                else p.colors.push_back(col);
            }
        }
    }
    if (errors.size() != before) return false;
    // Copied only when the whole file was good, so the caller never sees half-read settings.
    out = p;
    return true;
}

bool ReadMaterial(std::string_view text, const std::string& file, MaterialSettings& out, ContentErrors& errors) {
    json j = Parse(text, file, errors);
    if (j.is_discarded() || j.is_null()) return false;
    if (!j.is_object()) {
        errors.push_back(file + ": not a JSON object");
        return false;
    }
    size_t before = errors.size();
    Fields f(j, file + ": ", errors);
    MaterialSettings m;
    f.String("name", m.name, false);
    f.String("shader", m.shader, false);
    f.String("blend", m.blend, false);
    // Of the properties only "_Color" is looked at; others are passed over without an error.
    if (const json* props = f.Find("properties", false)) {
        if (!props->is_object()) {
            f.Bad("properties", "must be an object");
        } else if (auto c = props->find("_Color"); c != props->end()) {
            float v[4];
            if (!c->is_array() || c->size() != 4 || !Fields::Number((*c)[0], 0, 1, v[0]) ||
                !Fields::Number((*c)[1], 0, 1, v[1]) || !Fields::Number((*c)[2], 0, 1, v[2]) ||
                !Fields::Number((*c)[3], 0, 1, v[3]))
                f.Bad("properties", "\"_Color\" must be four numbers from 0 to 1");
            else {
                // Tells a colour given in the file from the default one in `color`.
                m.hasColor = true;
                m.color = {v[0], v[1], v[2], v[3]};
            }
        }
    }
    if (errors.size() != before) return false;
    out = m;
    return true;
}

}  // namespace cb
