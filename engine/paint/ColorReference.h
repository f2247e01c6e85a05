#pragma once
// A colour that colour counters sort texels by. Every enabled reference in the world takes part;
// a counter puts each texel with the nearest reference within its threshold.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class ColorReference : public Component {
public:
    Color color = Color::White();

    void OnEnable() override;
    void OnDisable() override;
    ~ColorReference() override;

    // The enabled references of one world, in the order they were enabled.
    static std::vector<ColorReference*> Enabled(const World& world);
    // Changes whenever a reference is enabled or disabled anywhere.
    static uint64_t RegistryVersion();
};

}  // namespace cb
