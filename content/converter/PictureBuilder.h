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
    int seed = 0;               // picks candidate colours deterministically
    int specialNumber = 0;      // n of "Realistic/" + n
    std::vector<Rgba> palette;  // extra candidate colours (OpenMoji's palette)
    int maxSegments = 18;
    int maxAreas = 10;
    // World units per unit of the layout the stages work in (a picture 5 units across, seen by a
    // camera of size 5). The brush is a fixed size in world units, so this sets how big the brush
    // is against the picture: at 0.6 the picture is 3 units across and the brush covers an area in
    // 0.6 of the rubbing it would at 1.
    double worldScale = 0.6;
};

struct BuildStats {
    int areas = 0, segments = 0, scenery = 0;
    double worldPerSvg = 0;           // scale from SVG units to world units
    double centerX = 0, centerY = 0;  // SVG point mapped to the origin
};

bool BuildPicture(const SvgArt& art, const BuildOptions& opt, PictureTemplate& out, BuildStats& stats,
                  std::string& error);

}  // namespace cb::conv
