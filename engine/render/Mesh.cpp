/*
 * Measures a triangle mesh and draws it at its object's transform. The world box comes from the
 * mesh's stored local box, not its vertices, so RecalculateBounds must run after the vertices
 * change and before bounds is asked for.
 */
#include "engine/render/Mesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"

namespace cb {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = {vertices[0], {0, 0, 0}};
    for (auto& v : vertices) bounds.Encapsulate(v);
}

void MeshRenderer::Emit(DrawList& out, const DrawView& view) const {
    const Mesh* m = mesh.get();
    if (!m || color.a <= 0) return;
    DrawPaint p;
    p.color = PremultiplyColor(color);
    p.mask = ToDrawMask(maskInteraction);
    float tw = 0, th = 0;
    if (texture && texture->width > 0) {
        p.texture = texture.get();
        p.mipmapped = true;
        p.bilinear = texture->bilinear;
        tw = float(texture->width);
        th = float(texture->height);
    }
    Mat4 M = gameObject()->LocalToWorld();
    size_t nv = m->vertices.size();
    bool hasUv = m->uv.size() == nv;
    // Rounding down to a multiple of 3 drops an incomplete last triangle: 7 indices draw as 6.
    DrawVertex* v = out.Triangles(p, nv, m->triangles.data(), m->triangles.size() / 3 * 3, true);
    for (size_t k = 0; k < nv; ++k) {
        Vec2 s = view(M.MultiplyPoint(m->vertices[k]));
        Vec2 uv = hasUv ? m->uv[k] : Vec2{0, 0};
        // uv counts up from the bottom, texel rows down from the top: uv (0.25, 0.75) on a 256 x
        // 128 texture gives texel (64, 32).
        v[k] = {s.x, s.y, uv.x * tw, (1 - uv.y) * th};
    }
}

Bounds MeshRenderer::bounds() const {
    const GameObject* g = gameObject();
    if (!mesh || mesh->vertices.empty()) return {g->position(), {0, 0, 0}};
    Mat4 m = g->LocalToWorld();
    Vec3 lo = mesh->bounds.min(), hi = mesh->bounds.max();
    Bounds b{m.MultiplyPoint(lo), {0, 0, 0}};
    // Rotation can make any corner the outermost, so all eight count; the bits of i pick them, 5
    // being high x, low y, high z.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return b;
}

}  // namespace cb
