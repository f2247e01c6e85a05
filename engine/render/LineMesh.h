#pragma once
// A polyline in its object's local space drawn as a band of constant width with round ends,
// only between clipFrom and clipTo (shares 0..1 of its length). The outline segments draw their
// spline this way and reveal it by moving clipTo.
#include <vector>

#include "engine/render/Renderer.h"

namespace cb {

class LineMesh : public Renderer {
public:
    std::vector<Vec3> points;  // local space
    float width = 0.08f;       // world units (before the object's scale)
    Color color = Color::Black();
    bool roundEnds = true;
    bool closed = false;  // joins the last point back to the first
    float clipFrom = 0;
    float clipTo = 1;

    float Length() const;  // local units
    // The visible part as a polyline in local space (between the clip shares).
    std::vector<Vec3> ClippedPoints() const;

    Bounds bounds() const override;
    void Emit(DrawList& out, const DrawView& view) const override;
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
