#pragma once
// The game's random source. Headless runs seed it so a run repeats exactly; the numbers come from
// our own arithmetic on a Mersenne Twister, so a seed means the same values with any standard
// library. Main thread only.
#include <cstdint>

namespace cb {

class Random {
public:
    static void Seed(uint32_t seed);
    // minInclusive .. maxExclusive - 1; minInclusive when the range is empty. A reversed range
    // (max < min) gives maxExclusive + 1 .. minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Both ends included.
    static float Range(float min, float max);
    // 0..1, both ends included.
    static float Value();
    // Raw 32 bits.
    static uint32_t Next();
};

}  // namespace cb
