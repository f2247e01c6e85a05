#pragma once
// The content files besides the picture templates: the gallery tiles, the pens, the caption words,
// particle bursts and materials. The game and `colorbook content check` read them through these
// same functions, so the check rejects exactly what the game cannot use.
//
// A reader takes the file's text and its name, and never throws: every problem (bad JSON, a member
// of the wrong type, null, out of range, too many entries) becomes one line in `errors` naming the
// file and the member ("Gallery/tiles.json: tile 3: \"x\" must be a whole number from 0 to 999").
// What is still usable is returned: a bad gallery tile is skipped, a bad pen keeps its place with
// defaults, a bad particle or material file gives false.
#include <string>
#include <string_view>
#include <vector>

namespace cb {

using ContentErrors = std::vector<std::string>;

struct GalleryTile {
    int n = 0;              // the tile's picture number (sprites "... uncolored<n>" and the like)
    int x = 0;              // its template, "Categories/1/<x>"
    int FireBaseValue = 0;  // the number its analytics events carry
    std::string name;
};
// Gallery/tiles.json: a list of {"n", "x", "FireBaseValue", "name"}.
std::vector<GalleryTile> ReadGalleryTiles(std::string_view text, const std::string& file, ContentErrors& errors);

struct PenEntry {
    int index = 0;
    std::string name = "Pen";
    std::string sprite;
    float tip[2] = {0, 0};  // where on the sprite the tip is, 0..1
};
// Pens/pens.json: a list of {"index", "name", "sprite", "tip": [x, y]}.
std::vector<PenEntry> ReadPens(std::string_view text, const std::string& file, ContentErrors& errors);

// Caption words, one a line: line k is the word of picture id k. Lines are trimmed; blank lines
// do not count.
std::vector<std::string> ReadWords(std::string_view text);

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// A particle burst (".particle"). Members left out keep these values.
struct ParticleSettings {
    int count = 24;
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 1.5f, speedMax = 4;
    float spinMin = -360, spinMax = 360;
    float startSize = 0.25f, endSize = 0.05f;
    float gravity = 0;  // acceleration on y, as the file gives it
    bool fade = false;
    std::vector<Rgba> colors;  // empty: white
    bool destroyWhenDone = true;
    std::string sprite;
    float duration = 0;               // seconds the template lasts at least (0: as long as its burst)
    std::vector<std::string> praise;  // words of praise shown with the burst, one picked at random
    static constexpr int kMaxCount = 1000;
    static constexpr size_t kMaxPraise = 32;
};
bool ReadParticle(std::string_view text, const std::string& file, ParticleSettings& out, ContentErrors& errors);

// A material (".mat"): its name, shader, blending and its "_Color" property if it has one.
struct MaterialSettings {
    std::string name, shader, blend;
    bool hasColor = false;
    Rgba color;
};
bool ReadMaterial(std::string_view text, const std::string& file, MaterialSettings& out, ContentErrors& errors);

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(std::string_view s, Rgba& out);

}  // namespace cb
