/*
 * Draws whole numbers from one shared Mersenne Twister, created on first use, and keeps its seed
 * beside it for reading back.
 */
#include "engine/Random.h"

#include <random>

namespace engine::random {

namespace {
constexpr std::uint32_t kDefaultSeed = 0x4c756d65u;

struct Source {
    std::uint32_t seed = kDefaultSeed;
    std::mt19937 engine{kDefaultSeed};
};

Source& source() {
    static Source s;
    return s;
}
}  // namespace

void seed(std::uint32_t s) {
    source().seed = s;
    source().engine.seed(s);
}

std::uint32_t current_seed() { return source().seed; }

int uniform_int(int lo, int hi) {
    // An empty or single-value range returns lo without advancing the sequence.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(source().engine);
}

}  // namespace engine::random
