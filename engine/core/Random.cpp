#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace cb {
namespace {
// Until someone seeds it, a window run gets fresh numbers each start.
std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Uniform in 0..span-1 without modulo bias: draws from the top of the range that does not
// divide evenly are thrown back.
uint32_t Below(uint64_t span) {
    if (span <= 1) return 0;
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do r = Engine()();
    while (r >= limit);
    return uint32_t(r % span);
}
}  // namespace

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

uint32_t Random::Next() { return uint32_t(Engine()()); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive == minInclusive) return minInclusive;
    if (maxExclusive > minInclusive)
        return int(int64_t(minInclusive) + Below(uint64_t(int64_t(maxExclusive) - minInclusive)));
    return int(int64_t(minInclusive) - Below(uint64_t(int64_t(minInclusive) - maxExclusive)));
}

float Random::Value() { return float(double(Next()) / 4294967295.0); }

float Random::Range(float min, float max) {
    // Rounding in the blend may step one ulp outside; the ends are promised, so hold to them.
    return std::clamp(min + (max - min) * Value(), std::min(min, max), std::max(min, max));
}

}  // namespace cb
