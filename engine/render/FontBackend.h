#pragma once
// Text shaping and glyph rasterising come from the backend (FreeType and HarfBuzz,
// platform/assets); the engine lays out lines and draws the rendered lines like any texture.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace cb {

class FontBackend {
public:
    virtual ~FontBackend() = default;
    // Pixel metrics of a font file at a pixel size.
    virtual int LineHeight(const std::string& fontFile, int pixelSize) = 0;
    virtual int Ascent(const std::string& fontFile, int pixelSize) = 0;
    virtual int MeasureWidth(const std::string& fontFile, int pixelSize, const std::string& utf8) = 0;
    // One line: white texels whose alpha is the glyph coverage; nullptr when it cannot.
    virtual std::shared_ptr<Texture2D> RenderLine(const std::string& fontFile, int pixelSize,
                                                  const std::string& utf8) = 0;

    static FontBackend* Current();
    static void SetCurrent(FontBackend* backend);
};

}  // namespace cb
