// The game's random source repeats itself from a seed and stays in range.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

// Draws 200 values from 0 to 2 for each seed and compares whole sequences: seed 7 repeats, seed 8
// differs, and both bounds turn up. An upper bound below the lower gives the lower: (5, 1) returns
// 5.
TEST(Random, ASeedRepeatsItsSequenceAndEveryValueIsInRange) {
    auto draw = [](std::uint32_t seed) {
        engine::random::seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 200; ++i) v.push_back(engine::random::uniform_int(0, 2));
        return v;
    };
    const std::vector<int> first = draw(7);
    EXPECT_EQ(engine::random::current_seed(), 7u);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
    const std::set<int> seen(first.begin(), first.end());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(engine::random::uniform_int(5, 5), 5);
    EXPECT_EQ(engine::random::uniform_int(5, 1), 5);
}
