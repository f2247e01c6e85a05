#pragma once
// Reads an OpenMoji colour SVG: the shapes of its `color` and `line` layers, flattened, in
// document order, with transforms applied. Coordinates stay in SVG units (y down).
#include "content/converter/Geometry.h"

#include <string>
#include <vector>

namespace cb::conv {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba&) const = default;
};

struct SvgShape {
    std::vector<Polyline> subpaths;
    bool filled = false;
    Rgba fill;
    bool evenOdd = false;
    bool stroked = false;
    Rgba stroke;
    double strokeWidth = 1;  // in SVG units after transforms
    std::string element;     // for error messages: "path #3"
};

struct SvgArt {
    double viewX = 0, viewY = 0, viewW = 72, viewH = 72;
    std::vector<SvgShape> color;  // the `color` layer
    std::vector<SvgShape> line;   // the `line` layer
};

bool ParseColorText(const std::string& s, Rgba& out);
bool ParseTransform(const std::string& s, Affine& out);
// Loads the file; on failure `error` names the reason (the caller adds the path).
bool LoadSvg(const std::string& path, double tolerance, SvgArt& out, std::string& error);

}  // namespace cb::conv
