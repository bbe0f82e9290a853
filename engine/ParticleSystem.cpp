/*
 * Builds particle systems from description files and steps them. The file factories end in
 * create_with_config(), which clamps the particle limit, reserves room and picks the texture. From
 * then on update() does the work: it emits what the elapsed time allows, ages and moves each
 * particle, and takes a finished system out of its parent if asked to. Particles live in the State
 * shared with the drawing code, at positions relative to the node, and store rates of change per
 * second, so a step is mostly additions.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/detail/ParticleState.h"

namespace engine {

using detail::clamp01;
using detail::kPi;
using detail::Particle;

namespace {

// Embedded textures decoded once per distinct image while systems show them.
std::map<std::vector<std::uint8_t>, std::weak_ptr<Texture>>& embedded_textures() {
    // The key is the complete image data, so two files that embed the same picture share one
    // texture. The weak pointers keep the map from holding a texture alive after its last system
    // is gone.
    static std::map<std::vector<std::uint8_t>, std::weak_ptr<Texture>> cache;
    return cache;
}

}  // namespace

ParticleSystem::ParticleSystem() : state_(std::make_unique<State>()) { set_update_enabled(true); }

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create_with_config(const ParticleConfig& config,
                                                                   const std::string& name) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->file_ = name;
    ps->config_ = config;
    // A config built by hand has not been through parse(), so the limit is enforced again. Zero or
    // less leaves the system unloaded, and update() then emits nothing.
    ps->config_.max_particles =
        std::clamp(config.max_particles, 0, ParticleConfig::kMaxParticleCount);
    ps->loaded_ = ps->config_.max_particles > 0;
    // update() emits only below max_particles, so with this room reserved the vector need not
    // reallocate while running.
    ps->state_->particles.reserve(std::size_t(ps->config_.max_particles));
    ps->load_texture();
    return ps;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create_or_null(const std::string& file) {
    auto& fu = FileUtils::instance();
    const auto path = fu.resolve_asset(file);
    if (!path) {
        std::string dirs;
        for (const auto& d : fu.asset_dirs()) dirs += (dirs.empty() ? "" : ", ") + d;
        if (!FileUtils::is_safe_asset_name(file)) {
            log::error("particle file '%s' refused: not a bare name inside the art folder",
                       file.c_str());
        } else {
            log::error("particle file '%s' not found in %s", file.c_str(),
                       dirs.empty() ? "(no folder)" : dirs.c_str());
        }
        return nullptr;
    }
    // The size is checked before reading, so an oversized file is not pulled into memory. The
    // error_code overload reports a failure instead of throwing, and `ec` is tested first because
    // the size means nothing after one.
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > ParticleConfig::kMaxFileBytes) {
        log::error("particle file '%s' (%s): %s", file.c_str(), path->c_str(),
                   ec ? "cannot be read" : "too large");
        return nullptr;
    }
    std::string xml;
    if (!FileUtils::read_file(*path, xml, FileKind::Particles)) {
        log::error("particle file '%s' (%s) cannot be read", file.c_str(), path->c_str());
        return nullptr;
    }
    ParticleConfig config;
    std::string error;
    if (!ParticleConfig::parse(xml, config, error)) {
        log::error("particle file '%s' (%s): %s", file.c_str(), path->c_str(), error.c_str());
        return nullptr;
    }
    return create_with_config(config, file);
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    if (auto ps = create_or_null(file)) return ps;
    auto empty = std::make_unique<ParticleSystem>();
    empty->file_ = file;
    // With loaded_ false as well, reset_system() cannot switch this system on later.
    empty->active_ = false;
    return empty;
}

// An embedded image comes before the named file, which is used when there is no embedded image or
// it cannot be decoded.
void ParticleSystem::load_texture() {
    texture_ = nullptr;
    if (!config_.texture_image.empty()) {
        auto& cache = embedded_textures();
        std::weak_ptr<Texture>& slot = cache[config_.texture_image];
        texture_ = slot.lock();
        if (texture_ == nullptr) {
            Image img = Image::decode(config_.texture_image.data(), config_.texture_image.size());
            if (img.empty()) {
                log::error("particle file '%s': the embedded image cannot be decoded",
                           file_.c_str());
                // Removes the entry that the lookup above created. `slot` refers into the map and
                // must not be used after this.
                cache.erase(config_.texture_image);
            } else {
                texture_ = std::make_shared<Texture>(file_ + "#embedded", std::move(img));
                slot = texture_;
            }
        }
        // Images no system shows any more leave the map.
        for (auto e = cache.begin(); e != cache.end();) {
            if (e->second.expired())
                e = cache.erase(e);
            else
                ++e;
        }
    }
    if (texture_ == nullptr && !config_.texture_file.empty()) {
        texture_ = TextureCache::instance().add_image(config_.texture_file);
    }
}

int ParticleSystem::particle_count() const { return int(state_->particles.size()); }

bool ParticleSystem::is_active() const { return active_; }

// Ends emission only; particles already alive go on moving in update() until their time runs out.
void ParticleSystem::stop_system() {
    active_ = false;
    elapsed_ = config_.duration;
    emit_counter_ = 0;
}

void ParticleSystem::reset_system() {
    active_ = loaded_;
    elapsed_ = 0;
    emit_counter_ = 0;
    removed_ = false;
    state_->particles.clear();
}

// Each value is its base plus its variance times a random factor. Every draw advances the shared
// sequence, so adding, removing or reordering draws changes what later particles get from it.
void ParticleSystem::emit_one() {
    State& s = *state_;
    const ParticleConfig& c = config_;
    Particle p;
    p.time_to_live = std::max(0.0f, c.life + c.life_variance * s.rng.signed_unit());
    p.pos = {c.source_position_variance.x * s.rng.signed_unit(),
             c.source_position_variance.y * s.rng.signed_unit()};
    auto vary = [&](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * s.rng.signed_unit()),
                       clamp01(base.g + var.g * s.rng.signed_unit()),
                       clamp01(base.b + var.b * s.rng.signed_unit()),
                       clamp01(base.a + var.a * s.rng.signed_unit())};
    };
    const Color4F start = vary(c.start_color, c.start_color_variance);
    const Color4F end = vary(c.finish_color, c.finish_color_variance);
    const float ttl = p.time_to_live;
    // Rates are the whole change divided by the lifetime: size 10 to 30 over 2 s gives 10 per
    // second. A lifetime of zero gets zero rates instead of a division by zero, and update() drops
    // that particle in the same step.
    const float inv = ttl > 0 ? 1.0f / ttl : 0.0f;
    p.color = start;
    p.delta_color = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                     (end.a - start.a) * inv};
    const float start_size =
        std::max(0.0f, c.start_size + c.start_size_variance * s.rng.signed_unit());
    float end_size = start_size;
    if (c.finish_size >= 0)
        end_size = std::max(0.0f, c.finish_size + c.finish_size_variance * s.rng.signed_unit());
    p.size = start_size;
    p.delta_size = (end_size - start_size) * inv;
    const float rot_start = c.rotation_start + c.rotation_start_variance * s.rng.signed_unit();
    const float rot_end = c.rotation_end + c.rotation_end_variance * s.rng.signed_unit();
    p.rotation = rot_start;
    p.delta_rotation = (rot_end - rot_start) * inv;
    const float a = (c.angle + c.angle_variance * s.rng.signed_unit()) * kPi / 180.0f;
    if (c.emitter_type == 0) {
        const float speed = c.speed + c.speed_variance * s.rng.signed_unit();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radial_accel = c.radial_accel + c.radial_accel_variance * s.rng.signed_unit();
        p.tangential_accel = c.tangential_accel + c.tangential_accel_variance * s.rng.signed_unit();
    } else {
        const float start_radius = c.max_radius + c.max_radius_variance * s.rng.signed_unit();
        const float end_radius = c.min_radius + c.min_radius_variance * s.rng.signed_unit();
        p.radius = start_radius;
        p.delta_radius = (end_radius - start_radius) * inv;
        p.angle = a;
        // Holds radians per second despite its name, to match `angle`: 90 in the file becomes
        // about 1.57.
        p.degrees_per_second =
            (c.rotate_per_second + c.rotate_per_second_variance * s.rng.signed_unit()) * kPi /
            180.0f;
        // The minus signs put the particle on the side opposite its angle: angle 0 with radius 50
        // starts at x = -50, plus the source offset.
        p.pos = Vec2{-std::cos(a) * p.radius, -std::sin(a) * p.radius} + p.pos;
    }
    s.particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    State& s = *state_;
    const ParticleConfig& c = config_;
    if (active_ && loaded_) {
        // 100 particles with a life of 2 s give 50 per second, an interval of 0.02 s. The floor
        // under life avoids dividing by zero.
        const float rate = c.emission_rate > 0 ? c.emission_rate
                                               : float(c.max_particles) / std::max(c.life, 1e-3f);
        const float interval = 1.0f / rate;
        if (int(s.particles.size()) < c.max_particles) emit_counter_ += dt;
        // Time left over is carried to the next step: with an interval of 0.02, a step of 0.05
        // from zero emits two particles and keeps 0.01.
        while (int(s.particles.size()) < c.max_particles && emit_counter_ > interval) {
            emit_one();
            emit_counter_ -= interval;
        }
        // A full system saves up no time, otherwise it would release a burst as soon as particles
        // died.
        if (int(s.particles.size()) >= c.max_particles) emit_counter_ = 0;
        elapsed_ += dt;
        if (c.duration >= 0 && elapsed_ > c.duration) stop_system();
    }
    for (std::size_t i = 0; i < s.particles.size();) {
        Particle& p = s.particles[i];
        p.time_to_live -= dt;
        if (p.time_to_live <= 0) {
            // The last particle fills the gap, so removal is cheap but the order changes. `i`
            // stays put because the moved particle has not been stepped yet.
            p = s.particles.back();
            s.particles.pop_back();
            continue;
        }
        if (c.emitter_type == 0) {
            const float len = p.pos.length();
            // Points away from the emitter's origin. A particle exactly there has no such
            // direction and gets neither radial nor tangential pull. The tangent is this vector
            // turned a quarter counterclockwise.
            const Vec2 radial = len > 0 ? Vec2{p.pos.x / len, p.pos.y / len} : Vec2{};
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel =
                c.gravity + radial * p.radial_accel + tangential * p.tangential_accel;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degrees_per_second * dt;
            p.radius += p.delta_radius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        // Colours may drift slightly outside 0..1 here; draw() clamps them.
        p.color.r += p.delta_color.r * dt;
        p.color.g += p.delta_color.g * dt;
        p.color.b += p.delta_color.b * dt;
        p.color.a += p.delta_color.a * dt;
        p.size = std::max(0.0f, p.size + p.delta_size * dt);
        p.rotation += p.delta_rotation * dt;
        ++i;
    }
    // An endless system stays in place even after stop_system(). The flag is set before the
    // removal and no member is touched after it.
    if (auto_remove_ && !removed_ && !active_ && s.particles.empty() && c.duration >= 0 &&
        parent() != nullptr) {
        removed_ = true;
        remove_from_parent();
    }
}

}  // namespace engine
