/*
 * Draws a picture template as one SVG for inspection. Later shapes cover earlier ones: areas in
 * their correct colours, then segments with a green start dot and any red stray line, then
 * scenery, then magenta midpoints. The outer group flips y, so template coordinates with y upward
 * go in unchanged.
 */
#include "content/converter/DebugSvg.h"

#include <cstdio>

namespace cb::conv {

std::string DebugSvg(const PictureTemplate& p) {
    std::string s =
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-3 -3 6 6"><rect x="-3" y="-3" width="6" height="6" fill="#fff"/><g transform="scale(1,-1)">)~";
    char buf[256];
    // Channels must lie in 0 to 1; adding .5 rounds, so 0.5 gives 128, written 80. The result is a
    // copy because `buf` is reused.
    auto hex = [&](PicColor c) {
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(c.r * 255 + .5), int(c.g * 255 + .5), int(c.b * 255 + .5));
        return std::string(buf);
    };
    auto mesh = [&](const PicMesh& m, const std::string& fill) {
        // Comparing i + 2 skips an incomplete last triangle and copes with an empty list.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const PicVec2 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                          &c = m.vertices[m.indices[i + 2]];
            std::snprintf(buf, sizeof buf, "<path d=\"M%g %gL%g %gL%g %gZ\" fill=\"", a.x, a.y, b.x, b.y, c.x, c.y);
            // The thin stroke in the fill colour hides seams between neighbouring triangles.
            s += buf + fill + "\" stroke=\"" + fill + "\" stroke-width=\"0.005\"/>";
        }
    };
    for (const PicArea& a : p.areas) mesh(a.mesh, hex(a.correct));
    for (size_t i = 0; i < p.segments.size(); ++i) {
        const PicSegment& g = p.segments[i];
        s += "<path fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke-width=\"" +
             std::to_string(g.width) + "\" d=\"";
        for (size_t k = 0; k < g.points.size(); ++k) {
            std::snprintf(buf, sizeof buf, "%s%g %g", k ? "L" : "M", g.points[k].x, g.points[k].y);
            s += buf;
        }
        s += g.closed ? "Z\"/>" : "\"/>";
        // Reads the first point unconditionally, so every segment needs at least one.
        std::snprintf(buf, sizeof buf, "<circle cx=\"%g\" cy=\"%g\" r=\"0.05\" fill=\"#0a0\"/>", g.points[0].x,
                      g.points[0].y);
        s += buf;
        if (g.hasStray) {
            s += "<path fill=\"none\" stroke=\"#d00\" stroke-width=\"0.08\" d=\"";
            for (size_t k = 0; k < g.stray.points.size(); ++k) {
                std::snprintf(buf, sizeof buf, "%s%g %g", k ? "L" : "M", g.stray.points[k].x, g.stray.points[k].y);
                s += buf;
            }
            s += "\"/>";
        }
    }
    for (const PicScenery& sc : p.scenery) mesh(sc.mesh, hex(sc.color));
    for (const PicArea& a : p.areas) {
        std::snprintf(buf, sizeof buf, "<circle cx=\"%g\" cy=\"%g\" r=\"0.06\" fill=\"#f0f\"/>", a.MidPoint.x,
                      a.MidPoint.y);
        s += buf;
    }
    return s + "</g></svg>";
}

}  // namespace cb::conv
