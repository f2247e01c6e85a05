#include "engine/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"

namespace cb {

namespace {
Bounds SpriteBounds(const GameObject* g, const Sprite* s) {
    Vec3 p = g->position();
    if (!s) return {p, {0, 0, 0}};
    Vec2 ws = s->worldSize();
    float l = -s->pivot.x * ws.x, r = (1 - s->pivot.x) * ws.x, b = -s->pivot.y * ws.y, t = (1 - s->pivot.y) * ws.y;
    Mat4 m = g->LocalToWorld();
    Bounds bb{m.MultiplyPoint({l, b, 0}), {0, 0, 0}};
    bb.Encapsulate(m.MultiplyPoint({r, b, 0}));
    bb.Encapsulate(m.MultiplyPoint({l, t, 0}));
    bb.Encapsulate(m.MultiplyPoint({r, t, 0}));
    return bb;
}
}  // namespace

Bounds SpriteRenderer::bounds() const { return SpriteBounds(gameObject(), sprite.get()); }

void SpriteRenderer::DumpInto(nlohmann::json& out) const {
    out["spriteColor"] = {color.r, color.g, color.b, color.a};
    if (sprite) out["sprite"] = sprite->name;
}

Bounds SpriteMask::bounds() const { return SpriteBounds(gameObject(), sprite.get()); }

}  // namespace cb
