/*
 * Turns sprites into textured quads, for drawing (SpriteRenderer) or for marking a mask
 * (SpriteMask). Both build the quad in local space around the pivot with MakeSpriteQuad, carry it
 * through the object's matrix and the camera's view in ProjectQuad, and append it to the draw
 * list. Their world boxes come from SpriteBounds, which the camera pass tests before it asks for
 * an Emit.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"

namespace cb {

namespace {
// Grows a box over all four transformed corners, so a rotated sprite is still enclosed. With no
// sprite it is a point at the object's position.
Bounds SpriteBounds(const GameObject* g, const Sprite* s) {
    Vec3 p = g->position();
    if (!s) return {p, {0, 0, 0}};
    Vec2 ws = s->worldSize();
    // Edges relative to the pivot: a 2 x 3 sprite with pivot (0.5, 0) runs from -1 to 1 across and
    // 0 to 3 up.
    float l = -s->pivot.x * ws.x, r = (1 - s->pivot.x) * ws.x, b = -s->pivot.y * ws.y, t = (1 - s->pivot.y) * ws.y;
    Mat4 m = g->LocalToWorld();
    Bounds bb{m.MultiplyPoint({l, b, 0}), {0, 0, 0}};
    bb.Encapsulate(m.MultiplyPoint({r, b, 0}));
    bb.Encapsulate(m.MultiplyPoint({l, t, 0}));
    bb.Encapsulate(m.MultiplyPoint({r, t, 0}));
    return bb;
}
}  // namespace

DrawMask ToDrawMask(SpriteMaskInteraction m) {
    switch (m) {
        case SpriteMaskInteraction::VisibleInsideMask: return DrawMask::VisibleInside;
        case SpriteMaskInteraction::VisibleOutsideMask: return DrawMask::VisibleOutside;
        default: return DrawMask::None;
    }
}

SpriteQuad MakeSpriteQuad(const Sprite& s, bool flipX, bool flipY, float scale) {
    Vec2 ws = s.worldSize() * scale;
    float l = -s.pivot.x * ws.x, r = (1 - s.pivot.x) * ws.x, b = -s.pivot.y * ws.y, t = (1 - s.pivot.y) * ws.y;
    // Flipping negates corner positions and leaves the texels alone, so the sprite mirrors about
    // its pivot, not its centre.
    float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    float u0 = s.rect.x, u1 = s.rect.x + s.rect.w, v0 = s.rect.y, v1 = s.rect.y + s.rect.h;
    return {{{l * fx, b * fy, 0}, {r * fx, b * fy, 0}, {r * fx, t * fy, 0}, {l * fx, t * fy, 0}},
            {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
}

namespace {
void ProjectQuad(const SpriteQuad& q, const Mat4& M, const DrawView& view, DrawVertex v[4]) {
    for (int k = 0; k < 4; ++k) {
        Vec2 s = view(M.MultiplyPoint(q.p[k]));
        v[k] = {s.x, s.y, q.uv[k].x, q.uv[k].y};
    }
}
}  // namespace

Bounds SpriteRenderer::bounds() const { return SpriteBounds(gameObject(), sprite.get()); }

void SpriteRenderer::Emit(DrawList& out, const DrawView& view) const {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    DrawPaint p;
    p.texture = sprite->texture.get();
    p.mipmapped = true;
    p.color = PremultiplyColor(color);
    p.mask = ToDrawMask(maskInteraction);
    p.bilinear = p.texture->bilinear;
    DrawVertex v[4];
    ProjectQuad(MakeSpriteQuad(*sprite, flipX, flipY), gameObject()->LocalToWorld(), view, v);
    out.Quad(p, v);
}

void SpriteRenderer::DumpInto(nlohmann::json& out) const {
    out["spriteColor"] = {color.r, color.g, color.b, color.a};
    if (sprite) out["sprite"] = sprite->name;
}

Bounds SpriteMask::bounds() const { return SpriteBounds(gameObject(), sprite.get()); }

void SpriteMask::Emit(DrawList& out, const DrawView& view) const {
    if (!sprite || !sprite->texture) return;
    DrawPaint p;
    p.texture = sprite->texture.get();
    DrawVertex v[4];
    ProjectQuad(MakeSpriteQuad(*sprite, false, false), gameObject()->LocalToWorld(), view, v);
    out.Quad(p, v);
    // The default 0.2 becomes 51. The floor of 1 below matters because texels at or above the
    // cut-off mark: at 0 fully transparent ones would too.
    int cutoff = int(std::lround(Clamp01(alphaCutoff) * 255));
    out.cmds.back().maskCutoff = std::max(1, cutoff);
}

}  // namespace cb
