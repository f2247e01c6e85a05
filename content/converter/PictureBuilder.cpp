/*
 * Runs the stages in order over one shared draft, where each stage reads what earlier ones left,
 * and stops at the first failure.
 */
#include "content/converter/PictureBuilder.h"

#include "content/converter/PictureDraft.h"

namespace cb::conv {

bool BuildPicture(const SvgArt& art, const BuildOptions& opt, PictureTemplate& pic, BuildStats& stats,
                  std::string& error) {
    PictureDraft d;
    d.opt = opt;
    bool ok = Fit(art, d, error) && Clip(art, d, error) && GroupByColour(d, error) && SplitIslands(d, error);
    if (ok) {
        ShapeAreas(d);
        ok = CandidateColours(d, error);
    }
    if (ok) {
        MergeSpots(d);
        ok = StrokesAndScenery(art, d, error);
    }
    if (ok) {
        TracingOrder(d);
        StrayLines(d);
        RealisticObjects(art, d);
        ScaleToWorld(d);
        ReachThresholds(d);
        ok = CheckAreaCover(d, error);
    }
    // The two scales multiply: map.s of 0.1 and worldScale of 0.6 give 0.06. Stats are filled on
    // failure too, and the counts must be read before pic is moved out.
    stats.worldPerSvg = d.map.s * opt.worldScale;
    stats.centerX = d.map.cx;
    stats.centerY = d.map.cy;
    stats.areas = static_cast<int>(d.pic.areas.size());
    stats.segments = static_cast<int>(d.pic.segments.size());
    stats.scenery = static_cast<int>(d.pic.scenery.size());
    pic = std::move(d.pic);
    return ok;
}

}  // namespace cb::conv
