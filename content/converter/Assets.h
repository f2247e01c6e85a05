#pragma once
// The small pieces of art and sound we make ourselves, and variants of the OpenMoji art.
#include <functional>
#include <string>
#include <vector>

namespace cb::conv {

struct PenInfo {
    const char* name;
    const char* body;  // body colour
    const char* tip;   // nib colour
    int style;         // 0 pencil, 1 marker, 2 crayon, 3 brush, 4 fountain pen, 5 felt pen
};
const std::vector<PenInfo>& Pens();
std::string PenSvg(const PenInfo& pen);

// "Eraser", "Dot", "Brush", "Cross", "Circle", "Spark", "Swatch", "Ring", "ProgressRing"; empty for an unknown name.
std::string SpriteSvg(const std::string& name);

// The words of praise after an area is done, drawn as sprites ("Sprites/Praise/0", ...): a bright
// word with a dark rim, readable over any paint and over the paper.
struct PraiseWord {
    const char* text;
    const char* fill;
};
const std::vector<PraiseWord>& PraiseWords();
constexpr int kPraiseWidth = 512, kPraiseHeight = 128;  // pixels of each word's sprite
std::string PraiseSvg(const PraiseWord& word);

// Variants of an SVG document (text in, text out; empty on a malformed document).
enum class Variant { Original, LineOnly, OnCard, LineOnCard, Glow, Slashed };
std::string MakeVariant(const std::string& svgText, Variant v);

// Tasks that synthesise the six clips into `outDir` (Sounds/...) with sox; `tmpDir` holds parts.
std::vector<std::function<std::string()>> SoundTasks(const std::string& sox, const std::string& outDir,
                                                     const std::string& tmpDir);
// Joins the music bars once their tasks have run.
std::string FinishMusic(const std::string& sox, const std::string& outDir, const std::string& tmpDir);

}  // namespace cb::conv
