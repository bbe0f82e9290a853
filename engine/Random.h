#pragma once
// The game's random source: one seedable generator, so that scripted and
// recorded sessions replay exactly.

#include <cstdint>

namespace engine::random {

/// Restarts the sequence from `seed`.
void seed(std::uint32_t seed);
/// The seed last set (a fixed default until seed() is called).
std::uint32_t current_seed();
/// A whole number from lo to hi, both included, each equally likely.
int uniform_int(int lo, int hi);

}  // namespace engine::random
