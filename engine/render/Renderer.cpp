#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace cb {

void Bounds::Encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
}

void Renderer::SetVisibleFromRenderer(bool v) {
    if (v == visible_) return;
    visible_ = v;
    GameObject* g = gameObject();
    if (!g) return;
    // Copy: a handler may add or remove components.
    std::vector<IVisibilityHandler*> hs;
    for (auto& c : g->components())
        if (auto* h = dynamic_cast<IVisibilityHandler*>(c.get()); h && !c->IsDestroyPending()) hs.push_back(h);
    for (auto* h : hs) v ? h->OnBecameVisible() : h->OnBecameInvisible();
}

void Renderer::OnDisable() { SetVisibleFromRenderer(false); }

}  // namespace cb
