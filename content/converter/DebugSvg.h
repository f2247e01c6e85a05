#pragma once
// Draws a template as an SVG for a quick look (`colorbook_convert --debug`): areas in their
// colours, lines with their starts in green, scenery, strays in red, middle points in magenta.
#include "content/format/PictureTemplate.h"

#include <string>

namespace cb::conv {

std::string DebugSvg(const PictureTemplate& p);

}  // namespace cb::conv
