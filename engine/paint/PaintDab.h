#pragma once
// The inner loop every brush shares: one soft round dab blended into RGBA8 texels, only where
// the coverage mask is set. Kept apart from the components so the benchmark and the tests can
// drive it on plain buffers.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace cb {

enum class BlendMode {
    AlphaBlend,  // texel += (colour - texel) * colour.a * opacity * falloff, on each painted channel
    Replace,     // texel = colour where the falloff is above one half
};

// Strength by distance from the centre, for a hardness in 0..1: 0 fades from the centre out,
// 1 is a hard disc. Never increases with distance; 0 at and beyond the rim.
float BrushFalloff(float distanceShare, float hardness);

// Blend weights (0..256) indexed by squared distance share (0..1 over kSteps), built once for a
// hardness and a strength and reused while they stay the same.
struct DabProfile {
    static constexpr int kSteps = 1024;
    std::array<uint16_t, kSteps + 1> weight{};
    float hardness = -1, strength = -1;
    void Build(float hardness, float strength);
};

// One texel a dab changed, with its value before; colour counts follow from these without a
// recount (the value after is in the texture).
struct TexelChange {
    uint32_t index;
    uint32_t before;
};

struct DabTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    const uint8_t* mask = nullptr;  // width*height bytes; nullptr paints every texel
};

struct DabShape {
    Vec2 centre;       // texel coordinates (see UvToTexel)
    float radius = 0;  // world units
    // World offset of one texel step: world = (m00*dx + m01*dy, m10*dx + m11*dy).
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
};

struct DabInk {
    uint32_t color = 0xffffffffu;  // packed RGBA8
    uint32_t channelKeep = 0;      // bits of the texel the dab must leave alone
    BlendMode blend = BlendMode::AlphaBlend;
};

// Returns the number of texels changed; when `changes` is given, each one is appended to it.
int PaintDab(const DabTarget& target, const DabShape& shape, const DabProfile& profile, const DabInk& ink,
             std::vector<TexelChange>* changes);

// The texels a dab can reach, as a half-open box clamped to the texture (empty when none).
TexelRect DabBox(const DabShape& shape, int width, int height);

// Packs a channel mask (a non-zero component: the channel is painted) into the bits to keep.
uint32_t ChannelKeepBits(const Color& channelMask);

}  // namespace cb
