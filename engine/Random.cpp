/*
 * Keeps two Mersenne twisters, each built on first use from the same default seed; drawing from
 * one leaves the other where it was.
 */
#include "engine/Random.h"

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

std::mt19937& effects() {
    static std::mt19937 e{kDefaultSeed};
    return e;
}
}  // namespace

void seed(std::uint32_t s) {
    source().seed = s;
    source().engine.seed(s);
}

std::uint32_t current_seed() { return source().seed; }

int uniform_int(int lo, int hi) {
    // A range of one value, or a reversed one, returns lo without drawing, so the sequence does
    // not advance.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(source().engine);
}

void seed_effects(std::uint32_t s) { effects().seed(s); }

// Never 0: a stream started from 0 would stay at 0.
Stream effect_stream() { return Stream(effects()() | 1u); }

}  // namespace engine::random
