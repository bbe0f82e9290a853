#pragma once
// Engine internals: a particle system's particles and what it draws them
// with, shared by its simulation and its drawing. Not for game code.

#include <algorithm>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Renderer.h"

namespace engine {

namespace detail {
struct Particle {
    Vec2 pos;
    Vec2 dir;
    float radial_accel = 0, tangential_accel = 0;
    Color4F color, delta_color;
    float size = 0, delta_size = 0;
    float rotation = 0, delta_rotation = 0;
    float time_to_live = 0;
    float angle = 0, degrees_per_second = 0, radius = 0, delta_radius = 0;
};

constexpr float kPi = 3.14159265358979323846f;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace detail

struct ParticleSystem::State {
    random::Stream rng = random::effect_stream();
    std::vector<detail::Particle> particles;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

}  // namespace engine
