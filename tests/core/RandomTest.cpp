/*
 * Checks seeded random numbers: a seed must give back the same sequence, integer ranges exclude
 * their upper end and float ranges may reach both ends. The generator's state is shared through
 * static calls, so the tests seed it again before they compare sequences.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

namespace cb {
namespace {

TEST(Random, SameSeedSameNumbersAndRangesHoldTheirEnds) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) v.push_back(float(Random::Range(0, 10)) + Random::Range(-1.f, 1.f));
        return v;
    };
    Random::Seed(42);
    auto a = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), a);
    Random::Seed(43);
    EXPECT_NE(draw(), a);

    // The first draws of a seed are pinned, so a changed formula shows up here.
    Random::Seed(1);
    EXPECT_EQ(Random::Next(), 1791095845u);
    Random::Seed(1);
    // Agrees with the pinned draw above: 1791095845 modulo 1000 is 845.
    EXPECT_EQ(Random::Range(0, 1000), 845);

    bool seen[5] = {};
    // With 2000 draws over five values, one that never shows up means a wrong range, not bad luck.
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(3, 8);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 8);
        seen[n - 3] = true;
        float f = Random::Range(2.f, 2.5f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 2.5f);
        float u = Random::Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(Random::Range(4, 4), 4);
    int r = Random::Range(5, 2);  // reversed: 3..5
    EXPECT_GE(r, 3);
    EXPECT_LE(r, 5);
}

}  // namespace
}  // namespace cb
