/*
 * Keeps one process-wide list of enabled references, in enable order, with a version that moves
 * whenever the list does, so a holder of a copy can tell it is stale.
 */
#include "engine/paint/ColorReference.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace cb {

namespace {
std::vector<ColorReference*>& Registry() {
    static std::vector<ColorReference*> r;
    return r;
}
uint64_t g_version = 1;

void Remove(ColorReference* c) {
    auto& r = Registry();
    auto it = std::find(r.begin(), r.end(), c);
    // A reference disabled and then destroyed comes here twice; the second call finds nothing and
    // leaves the version alone.
    if (it != r.end()) {
        r.erase(it);
        ++g_version;
    }
}
}  // namespace

void ColorReference::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) {
        r.push_back(this);
        ++g_version;
    }
}

void ColorReference::OnDisable() { Remove(this); }
ColorReference::~ColorReference() { Remove(this); }

// The list spans worlds, so it is filtered here.
std::vector<ColorReference*> ColorReference::Enabled(const World& world) {
    std::vector<ColorReference*> out;
    for (ColorReference* c : Registry())
        if (c->gameObject() && &c->gameObject()->world() == &world) out.push_back(c);
    return out;
}

uint64_t ColorReference::RegistryVersion() { return g_version; }

}  // namespace cb
