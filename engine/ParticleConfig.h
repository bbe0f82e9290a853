#pragma once
// What a particle description file (an XML property list, the common format
// of gravity and radius emitters) says, read and checked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

/// Everything a description file says, in its own units.
struct ParticleConfig {
    int max_particles = 0;
    float duration = -1.0f;  // -1: endless
    int emitter_type = 0;    // 0 gravity, 1 radius
    Vec2 source_position_variance;
    float angle = 0, angle_variance = 0;
    float speed = 0, speed_variance = 0;
    Vec2 gravity;
    float radial_accel = 0, radial_accel_variance = 0;
    float tangential_accel = 0, tangential_accel_variance = 0;
    float max_radius = 0, max_radius_variance = 0;
    float min_radius = 0, min_radius_variance = 0;
    float rotate_per_second = 0, rotate_per_second_variance = 0;
    float life = 0, life_variance = 0;
    float start_size = 0, start_size_variance = 0;
    float finish_size = 0, finish_size_variance = 0;
    float rotation_start = 0, rotation_start_variance = 0;
    float rotation_end = 0, rotation_end_variance = 0;
    Color4F start_color, start_color_variance{0, 0, 0, 0};
    Color4F finish_color, finish_color_variance{0, 0, 0, 0};
    float emission_rate = 0;  // 0: max_particles / life
    int blend_source = 770, blend_destination = 771;
    std::string texture_file;
    std::vector<std::uint8_t> texture_image;  // decoded embedded image bytes (PNG/TIFF...)

    /// Parses a description; false with `error` set on damaged or hostile
    /// input (bad XML, absurd counts, decompression bombs, ...).
    static bool parse(const std::string& xml, ParticleConfig& out, std::string& error);

    /// Limits that keep hostile files harmless.
    static constexpr int kMaxParticleCount = 10000;
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr std::size_t kMaxImageBytes = 16u << 20;  // inflated embedded image
    static constexpr int kMaxImageEdge = 4096;
};

}  // namespace engine
