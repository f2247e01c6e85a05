#pragma once
// Lines of text rasterised with FreeType and shaped with HarfBuzz: white ink whose alpha is the
// glyphs' coverage, in the layout the game's texts have always had (hinted glyphs at whole pixel
// positions, the baseline at the font's ascent, the line box the font's height tall unless the
// ink reaches beyond it, and as wide as the ink and the advances reach). No display and no SDL.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // False when the font library could not start (then nothing renders).
    bool ok() const { return library_ != nullptr; }

    // A font file at a pixel size; nullptr (and `error` set, the first time) when the file is
    // not a font it can draw.
    struct Face;
    Face* Open(const std::string& file, int pixelSize, std::string* error);

    static int Height(const Face& f);
    static int Ascent(const Face& f);
    // Width of the line box in pixels; 0 for an empty line or text that cannot be shaped.
    int Width(Face& f, const std::string& utf8);

    // One line as RGBA texels (PackRGBA order), `width` x `height` row by row from the top:
    // white, the alpha the glyphs' coverage. False for a line with no width.
    bool Render(Face& f, const std::string& utf8, int& width, int& height, std::vector<uint32_t>& texels);

private:
    struct Layout;
    bool Shape(Face& f, const std::string& utf8, Layout& out);

    void* library_ = nullptr;  // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace cb
