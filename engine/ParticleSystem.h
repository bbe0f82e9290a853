#pragma once
// Particle effects from the XML property-list particle description format
// (gravity and radius emitters). Drawn in one batched call per system. The
// description is read in ParticleConfig.cpp, the system steps in
// ParticleSystem.cpp and draws in ParticleSystemDraw.cpp; its random choices
// come from the effects sequence of engine/Random.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Renderer.h"

namespace engine {

class Texture;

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
