// From layout units to world units: the last geometric stage.
#include "content/converter/PictureDraft.h"

#include <cmath>

namespace cb::conv {

namespace {

struct Scaler {
    double s;
    float L(float v) const { return static_cast<float>(Round4(v * s)); }
    void Len(float& v) const { v = L(v); }
    void P(PicVec2& p) const { p = {L(p.x), L(p.y)}; }
    void P(PicVec3& p) const { p = {L(p.x), L(p.y), p.z}; }  // z orders drawing: not a length

    // Rounding the scaled vertices may flatten a sliver triangle: it goes, as the layout's
    // rounding drops its own.
    void Mesh(PicMesh& m) const {
        for (PicVec2& v : m.vertices) P(v);
        std::vector<uint32_t> kept;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const PicVec2 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                          &c = m.vertices[m.indices[i + 2]];
            double ar = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
            if (ar > 1e-7 * s * s) kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
        m.indices = std::move(kept);
    }
};

}  // namespace

void ScaleToWorld(PictureDraft& d) {
    const Scaler k{d.opt.worldScale};
    if (k.s == 1.0) return;
    PictureTemplate& p = d.pic;
    k.Len(p.character.comOrtho);
    k.P(p.character.comPos);
    k.P(p.character.visibilityMarker);
    k.Len(p.painter.orthographicSize);
    k.P(p.painter.camPos);
    k.Len(p.painter.offset);
    k.P(p.painter.targetRawPosition);
    for (PicArea& a : p.areas) {
        k.Mesh(a.mesh);
        k.P(a.MidPoint);
        k.Len(a.orthographicSize);
        k.P(a.camPos);
        k.Len(a.CameraOffSet);
        a.refArea = static_cast<float>(a.refArea * k.s * k.s);
    }
    for (PicSegment& g : p.segments) {
        for (PicVec2& q : g.points) k.P(q);
        k.Len(g.width);
        k.Len(g.orthographicSize);
        k.Len(g.preOrthographicSize);
        k.P(g.camPos);
        k.P(g.preCamPos);
        for (PicVec2& q : g.stray.points) k.P(q);
        k.Len(g.stray.width);
        k.P(g.stray.target);
        k.P(g.stray.penEnd);
    }
    // A scenery sliver the rounding flattened away goes; the rest keep their order and names.
    std::vector<PicScenery> scenery;
    for (PicScenery& sc : p.scenery) {
        k.Mesh(sc.mesh);
        if (sc.mesh.indices.empty()) continue;
        sc.name = "Scenery " + std::to_string(scenery.size());
        scenery.push_back(std::move(sc));
    }
    p.scenery = std::move(scenery);
    k.P(p.ereaser.position);
    k.Len(p.ereaser.size);
    PicRealistic& r = p.realistic;
    k.P(r.coloredCenter);
    k.P(r.coloredSize);
    k.Len(r.dotSize);
    k.Len(r.toolSize);
    k.P(r.toolStart);
    k.P(r.toolPos);
    k.P(r.nibOffset);
    k.Len(r.minDistance);
}

}  // namespace cb::conv
