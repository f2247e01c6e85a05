#pragma once
// Turns one piece of OpenMoji art into a picture template: areas from the `color` layer,
// outline segments and scenery from the `line` layer, strays for eraser pictures.
#include "content/converter/Svg.h"
#include "content/format/PictureTemplate.h"

#include <string>
#include <vector>

namespace cb::conv {

enum class PictureKind { Main, Gallery, Special };

struct BuildOptions {
    PictureKind kind = PictureKind::Main;
    bool eraser = false;
    int seed = 0;                        // picks candidate colours deterministically
    int specialNumber = 0;               // n of "Realistic/" + n
    std::vector<Rgba> palette;           // extra candidate colours (OpenMoji's palette)
    int maxSegments = 18;
    int maxAreas = 10;
};

struct BuildStats {
    int areas = 0, segments = 0, scenery = 0;
    double worldPerSvg = 0;              // scale from SVG units to world units
    double centerX = 0, centerY = 0;     // SVG point mapped to the origin
};

bool BuildPicture(const SvgArt& art, const BuildOptions& opt, PictureTemplate& out,
                  BuildStats& stats, std::string& error);

}  // namespace cb::conv
