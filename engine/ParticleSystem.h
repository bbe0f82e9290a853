#pragma once
// Particle effects from the XML property-list particle description format
// (gravity and radius emitters). Drawn in one batched call per system.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Texture;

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

class ParticleSystem : public Node {
public:
    /// Loads a description file from the art pack; null (error logged) when
    /// it cannot be loaded.
    static std::unique_ptr<ParticleSystem> create_or_null(const std::string& file);
    /// Like create_or_null, but a failure gives an empty system that emits
    /// nothing, so callers can position it like a working one.
    static std::unique_ptr<ParticleSystem> create(const std::string& file);
    static std::unique_ptr<ParticleSystem> create_with_config(const ParticleConfig& config,
                                                              const std::string& name = "");

    ParticleSystem();
    ~ParticleSystem() override;

    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    bool loaded() const { return loaded_; }
    /// The particles' texture (null: plain coloured squares).
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    /// Emitting and alive particles advance here (update is enabled on creation).
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& to_world) override;
    std::string_view kind() const override { return "ParticleSystem"; }

    int particle_count() const;
    bool is_active() const;  // still emitting
    void stop_system();
    void reset_system();
    /// A finished, non-endless system removes itself from its parent.
    void set_auto_remove_on_finish(bool on) { auto_remove_ = on; }

    /// Seeds the process-wide random source used by new systems (tests).
    static void seed(std::uint32_t seed);

private:
    std::string file_;
    ParticleConfig config_;
    bool loaded_ = false;
    bool active_ = true;
    bool auto_remove_ = false;
    float elapsed_ = 0.0f;
    float emit_counter_ = 0.0f;
    bool removed_ = false;
    std::shared_ptr<Texture> texture_;
    struct State;
    std::unique_ptr<State> state_;
    void emit_one();
    void load_texture();
};

}  // namespace engine
