/*
 * Keeps, for each world, a vector of its enabled renderers sorted by the serial number each took
 * at construction. OnEnable inserts into it and Leave, run by OnDisable and the destructor, takes
 * out again, so a frame can walk Enabled() in creation order without sorting. Visibility is pushed
 * in from the frame pass, and handlers on the same object hear only of changes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace cb {

namespace {
uint64_t g_nextSerial = 1;
std::unordered_map<const World*, std::vector<Renderer*>>& Sets() {
    static std::unordered_map<const World*, std::vector<Renderer*>> sets;
    return sets;
}
}  // namespace

Renderer::Renderer() : serial_(g_nextSerial++) {}
Renderer::~Renderer() { Leave(); }

const std::vector<Renderer*>& Renderer::Enabled(const World& world) {
    static const std::vector<Renderer*> none;
    auto& sets = Sets();
    auto it = sets.find(&world);
    return it == sets.end() ? none : it->second;
}

void Renderer::OnEnable() {
    if (joined_) return;
    joined_ = &world();
    auto& set = Sets()[joined_];
    // Keeps the set sorted: serial 5 joining {3, 7} lands between them, however late it is
    // enabled.
    auto at =
        std::lower_bound(set.begin(), set.end(), serial_, [](const Renderer* r, uint64_t s) { return r->serial_ < s; });
    set.insert(at, this);
}

// Goes by joined_, not world(), so it removes from the set actually joined; clearing joined_ makes
// a second call, from the destructor after OnDisable, do nothing.
void Renderer::Leave() {
    if (!joined_) return;
    auto& sets = Sets();
    auto it = sets.find(joined_);
    joined_ = nullptr;
    if (it == sets.end()) return;
    auto& set = it->second;
    auto at =
        std::lower_bound(set.begin(), set.end(), serial_, [](const Renderer* r, uint64_t s) { return r->serial_ < s; });
    if (at != set.end() && *at == this) set.erase(at);
    if (set.empty()) sets.erase(it);
}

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

void Renderer::OnDisable() {
    Leave();
    SetVisibleFromRenderer(false);
}

}  // namespace cb
