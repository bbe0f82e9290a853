#pragma once
// The game's random sources: one seedable generator for the game's choices,
// and apart from it the sequence that effects (particle bursts) draw from,
// so that scripted and recorded sessions replay exactly and an effect never
// changes which choice the game makes next.

#include <cstdint>
#include <random>

namespace engine::random {

/// Restarts the sequence from `seed`.
void seed(std::uint32_t seed);
/// The seed last set (a fixed default until seed() is called).
std::uint32_t current_seed();
/// A whole number from lo to hi, both included, each equally likely.
int uniform_int(int lo, int hi);

/// A cheap generator for one owner's many draws (a particle system's), its
/// start taken from the effects sequence: scenes make short bursts often,
/// and a Mersenne twister costs more to seed than a burst costs to run.
class Stream {
public:
    explicit Stream(std::uint32_t start) : rng_(start) {}
    /// A number from -1 to 1.
    float signed_unit() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_); }

private:
    std::minstd_rand rng_;
};

/// Restarts the effects sequence from `seed` (tests, the random player).
void seed_effects(std::uint32_t seed);
/// A stream starting from the next number of the effects sequence.
Stream effect_stream();

}  // namespace engine::random
