#pragma once
// A picture on its way from art to template: what each stage of the picture builder reads and
// leaves behind. Plain data, so a stage can be tested on a draft made by hand.
//
//   Fit -> Clip -> GroupByColour -> SplitIslands -> ShapeAreas -> CandidateColours -> MergeSpots
//       -> StrokesAndScenery -> TracingOrder -> StrayLines -> RealisticObjects -> ScaleToWorld
//       -> ReachThresholds
//
// Every stage up to ScaleToWorld works in layout units: the picture 5 units across.
#include "content/converter/PictureBuilder.h"
#include "content/converter/Strokes.h"
#include "content/converter/Svg.h"
#include "content/converter/Tessellate.h"
#include "content/format/PictureTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cb::conv {

// SVG units (y down) to world units (y up, centred on the origin).
struct Mapping {
    double s = 1, cx = 0, cy = 0;
    Pt operator()(Pt p) const { return {(p.x - cx) * s, -(p.y - cy) * s}; }
};

// The visible part of one filled shape of the colour layer, after the shapes drawn above it.
struct ClippedFill {
    Rgba color;
    Region visible;
    std::string element;  // for error messages
};

// All visible parts of one colour, triangulated; it becomes an area or, when too small or thin
// to rub, a colour spot.
struct ColourGroup {
    Rgba color;
    Region region;
    double area = 0;       // world units²
    double thickness = 0;  // twice the area over the perimeter: about the width of a strip
    std::vector<Pt> v;
    std::vector<uint32_t> idx;
    // Islands too far apart to cross kept in one area: the pen roams the area's rectangle.
    bool freeSquare = false;
};

struct PictureDraft {
    BuildOptions opt;
    Mapping map;
    std::vector<ClippedFill> fills;       // document order
    std::vector<ColourGroup> groups;      // one per colour, in order of first appearance
    std::vector<ColourGroup> areas;       // largest first, at most opt.maxAreas
    std::vector<ColourGroup> spots;       // too small to paint; become scenery
    std::vector<Stroke> traced;           // the lines to trace, longest first, then in tracing order
    std::vector<PicScenery> lineScenery;  // filled line-layer shapes and short strokes
    int sceneryCount = 0;                 // scenery pieces named so far
    PictureTemplate pic;
};

// --- The stages, in the order BuildPicture runs them. Each returns false with `error` set when
// the art cannot make a sound picture.

// Maps the art's bounding box onto kPictureSize world units and sets the picture's flags.
bool Fit(const SvgArt& art, PictureDraft& d, std::string& error);
// Every filled shape of the colour layer, cut by the shapes drawn over it.
bool Clip(const SvgArt& art, PictureDraft& d, std::string& error);
// Unites the visible parts by colour and triangulates each colour.
bool GroupByColour(PictureDraft& d, std::string& error);
// Sorts the colour groups into areas and spots so that a pen can cover every area: a colour in
// separate islands becomes one area per island big enough to rub, and its slivers spots; when
// that would make more areas than the picture may have, the colour stays one area whose pen roams
// its rectangle. Past the budget the smallest areas become spots.
bool SplitIslands(PictureDraft& d, std::string& error);
// The connected parts of a triangulation (triangles sharing an edge), as triangle indices.
std::vector<std::vector<size_t>> Islands(const std::vector<Pt>& v, const std::vector<uint32_t>& idx);
// One template area per group: mesh, middle point, threshold and camera framing.
void ShapeAreas(PictureDraft& d);
// Three candidate colours for each area, one of them correct.
bool CandidateColours(PictureDraft& d, std::string& error);
// Colour spots become scenery revealed when the area nearest to them is done.
void MergeSpots(PictureDraft& d);
// The line layer: strokes to trace, short strokes and filled shapes as scenery.
bool StrokesAndScenery(const SvgArt& art, PictureDraft& d, std::string& error);
// Orders the traced strokes by nearest loose end, cuts long ones into segments and ties each
// line scenery piece to the segment that reveals it.
void TracingOrder(PictureDraft& d);
// Eraser pictures: a short wavy stray line past a few segments' ends.
void StrayLines(PictureDraft& d);
// Special pictures: the realistic objects under the `Ereaser` parent.
void RealisticObjects(const SvgArt& art, PictureDraft& d);
// Multiplies every length of the template by opt.worldScale (areas by its square).
void ScaleToWorld(PictureDraft& d);
// Caps each area's threshold at what a pen from its middle point reaches, less a margin; an area
// whose pen reaches too little of it gets the run of its rectangle. In world units.
void ReachThresholds(PictureDraft& d);
// The areas' triangles cover what the shapes did.
bool CheckAreaCover(const PictureDraft& d, std::string& error);

// --- Helpers the stages share.
double Round4(double v);
PicColor ToPic(const Rgba& c);
PicColor Target(const Rgba& c);  // the colour an area is painted in
uint32_t ColorKey(const Rgba& c);
double ColorDistance(const PicColor& a, const PicColor& b);
void MeshFrom(const std::vector<Pt>& v, const std::vector<uint32_t>& idx, PicMesh& mesh);
double MeshArea(const PicMesh& m);
Pt MeshCentroid(const PicMesh& m);

}  // namespace cb::conv
