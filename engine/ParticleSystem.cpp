#include "engine/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <unordered_map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr double kMaxMagnitude = 1e7;  // any number beyond this is not a real effect

std::mt19937& global_rng() {
    static std::mt19937 rng(0x4c756d65u);
    return rng;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- property list ------------------------------------------------------

struct PlistValue {
    enum Kind { Number, String, Other } kind = Other;
    double number = 0;
    std::string text;
};

class Plist {
public:
    bool load(const pugi::xml_node& dict, std::string& error) {
        for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (std::strcmp(n.name(), "key") != 0) {
                error = std::string("expected <key>, found <") + n.name() + ">";
                return false;
            }
            const std::string key = n.child_value();
            pugi::xml_node v = n.next_sibling();
            while (v && v.type() != pugi::node_element) v = v.next_sibling();
            if (!v) {
                error = "key '" + key + "' has no value";
                return false;
            }
            PlistValue val;
            const std::string tag = v.name();
            if (tag == "real" || tag == "integer") {
                val.kind = PlistValue::Number;
                std::string t = v.child_value();
                t.erase(0, t.find_first_not_of(" \t\r\n"));
                t.erase(t.find_last_not_of(" \t\r\n") + 1);
                if (t.empty()) {
                    val.number = 0;
                } else {
                    char* end = nullptr;
                    val.number = std::strtod(t.c_str(), &end);
                    if (end == t.c_str() || *end != '\0') {
                        error = "key '" + key + "' has a malformed number '" + t + "'";
                        return false;
                    }
                }
                if (!std::isfinite(val.number)) {
                    error = "key '" + key + "' is not a finite number";
                    return false;
                }
                if (std::fabs(val.number) > kMaxMagnitude) {
                    error = "key '" + key + "' has an absurd value";
                    return false;
                }
            } else if (tag == "true" || tag == "false") {
                val.kind = PlistValue::Number;
                val.number = tag == "true" ? 1 : 0;
            } else if (tag == "string") {
                val.kind = PlistValue::String;
                val.text = v.child_value();
            }
            exact_[key] = val;
            folded_[lower(key)] = val;
            n = v;
        }
        return true;
    }

    const PlistValue* find(const std::string& key) const {
        if (auto it = exact_.find(key); it != exact_.end()) return &it->second;
        if (auto it = folded_.find(lower(key)); it != folded_.end()) return &it->second;
        return nullptr;
    }
    bool has_number(const std::string& key) const {
        const PlistValue* v = find(key);
        return v != nullptr && v->kind == PlistValue::Number;
    }
    float number(const std::string& key, float fallback = 0.0f) const {
        const PlistValue* v = find(key);
        if (v == nullptr || v->kind != PlistValue::Number) return fallback;
        return float(v->number);
    }
    std::string string(const std::string& key) const {
        const PlistValue* v = find(key);
        return v != nullptr && v->kind == PlistValue::String ? v->text : std::string();
    }

private:
    std::map<std::string, PlistValue> exact_;
    std::map<std::string, PlistValue> folded_;
};

// ---- embedded image -----------------------------------------------------

bool base64_decode(const std::string& in, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(in.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else {
            error = "textureImageData is not base64";
            return false;
        }
        if (padding) {
            error = "textureImageData has data after its padding";
            return false;
        }
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t((acc >> bits) & 0xffu));
        }
    }
    return true;
}

bool inflate_capped(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                    std::size_t cap, std::string& error) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        error = "cannot start the decompressor";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    out.clear();
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            error = "textureImageData is truncated";
            return false;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            error = "textureImageData is not valid gzip/zlib data";
            return false;
        }
        const std::size_t got = sizeof chunk - zs.avail_out;
        if (out.size() + got > cap) {
            inflateEnd(&zs);
            error = "textureImageData inflates beyond " + std::to_string(cap) + " bytes";
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            inflateEnd(&zs);
            error = "textureImageData is truncated";
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

bool is_png(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool is_tiff(const std::vector<std::uint8_t>& b) {
    return b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                             (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

bool png_dimensions_ok(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() < 24) {
        error = "embedded PNG is truncated";
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
               (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > std::uint32_t(ParticleConfig::kMaxImageEdge) ||
        h > std::uint32_t(ParticleConfig::kMaxImageEdge)) {
        error = "embedded PNG has an absurd size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    return true;
}

bool decode_embedded(const std::string& base64, std::vector<std::uint8_t>& image,
                     std::string& error) {
    std::vector<std::uint8_t> raw;
    if (!base64_decode(base64, raw, error)) return false;
    if (raw.empty()) {
        error = "textureImageData is empty";
        return false;
    }
    if (is_png(raw) || is_tiff(raw)) {
        image = std::move(raw);  // some tools store the image uncompressed
    } else if (!inflate_capped(raw, image, ParticleConfig::kMaxImageBytes, error)) {
        return false;
    }
    if (is_png(image)) return png_dimensions_ok(image, error);
    if (is_tiff(image)) return true;
    error = "textureImageData holds neither a PNG nor a TIFF image";
    return false;
}

BlendMode blend_for(int src, int dst) {
    if (src == 1 && dst == 0) return BlendMode::None;
    if (dst == 1) return BlendMode::Add;
    if ((src == 774 && (dst == 0 || dst == 771)) || (src == 0 && dst == 768))
        return BlendMode::Multiply;
    return BlendMode::Blend;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Embedded textures decoded once per distinct image while systems show them.
std::map<std::vector<std::uint8_t>, std::weak_ptr<Texture>>& embedded_textures() {
    static std::map<std::vector<std::uint8_t>, std::weak_ptr<Texture>> cache;
    return cache;
}

}  // namespace

bool ParticleConfig::parse(const std::string& xml, ParticleConfig& out, std::string& error) {
    if (xml.size() > kMaxFileBytes) {
        error = "file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!r) {
        error =
            std::string("bad XML: ") + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <plist><dict> in the file";
        return false;
    }
    Plist p;
    if (!p.load(dict, error)) return false;

    for (const char* required : {"maxParticles", "particleLifespan", "startParticleSize"}) {
        if (!p.has_number(required)) {
            error = std::string("missing key '") + required + "'";
            return false;
        }
    }
    ParticleConfig c;
    const double max_p = p.number("maxParticles");
    if (max_p < 1 || max_p > kMaxParticleCount) {
        error = "maxParticles " + std::to_string(max_p) + " is outside 1.." +
                std::to_string(kMaxParticleCount);
        return false;
    }
    c.max_particles = int(max_p);
    c.duration = p.number("duration", -1.0f);
    c.emitter_type = int(p.number("emitterType", 0.0f));
    if (c.emitter_type != 0 && c.emitter_type != 1) {
        error = "emitterType " + std::to_string(c.emitter_type) + " is neither 0 nor 1";
        return false;
    }
    c.source_position_variance = {p.number("sourcePositionVariancex"),
                                  p.number("sourcePositionVariancey")};
    c.angle = p.number("angle");
    c.angle_variance = p.number("angleVariance");
    c.speed = p.number("speed");
    c.speed_variance = p.number("speedVariance");
    c.gravity = {p.number("gravityx"), p.number("gravityy")};
    c.radial_accel = p.number("radialAcceleration");
    c.radial_accel_variance = p.number("radialAccelVariance");
    c.tangential_accel = p.number("tangentialAcceleration");
    c.tangential_accel_variance = p.number("tangentialAccelVariance");
    c.max_radius = p.number("maxRadius");
    c.max_radius_variance = p.number("maxRadiusVariance");
    c.min_radius = p.number("minRadius");
    c.min_radius_variance = p.number("minRadiusVariance");
    c.rotate_per_second = p.number("rotatePerSecond");
    c.rotate_per_second_variance = p.number("rotatePerSecondVariance");
    c.life = p.number("particleLifespan");
    c.life_variance = p.number("particleLifespanVariance");
    if (c.life < 0) {
        error = "particleLifespan is negative";
        return false;
    }
    c.start_size = p.number("startParticleSize");
    c.start_size_variance = p.number("startParticleSizeVariance");
    c.finish_size = p.number("finishParticleSize", c.start_size);
    c.finish_size_variance = p.number("finishParticleSizeVariance");
    c.rotation_start = p.number("rotationStart");
    c.rotation_start_variance = p.number("rotationStartVariance");
    c.rotation_end = p.number("rotationEnd");
    c.rotation_end_variance = p.number("rotationEndVariance");
    auto color = [&](const std::string& prefix, float fallback) {
        return Color4F{p.number(prefix + "Red", fallback), p.number(prefix + "Green", fallback),
                       p.number(prefix + "Blue", fallback), p.number(prefix + "Alpha", fallback)};
    };
    c.start_color = color("startColor", 1.0f);
    c.start_color_variance = color("startColorVariance", 0.0f);
    c.finish_color = color("finishColor", 1.0f);
    c.finish_color_variance = color("finishColorVariance", 0.0f);
    c.emission_rate = p.number("emissionRate", 0.0f);
    if (c.emission_rate < 0) c.emission_rate = 0;
    c.blend_source = int(p.number("blendFuncSource", 770.0f));
    c.blend_destination = int(p.number("blendFuncDestination", 771.0f));
    c.texture_file = p.string("textureFileName");
    const std::string data = p.string("textureImageData");
    if (data.find_first_not_of(" \t\r\n") != std::string::npos) {
        if (!decode_embedded(data, c.texture_image, error)) return false;
    }
    out = std::move(c);
    return true;
}

// ---- the system ---------------------------------------------------------

namespace {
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
}  // namespace

struct ParticleSystem::State {
    // A small generator per system: scenes make short bursts often, and a
    // Mersenne twister costs more to seed than the burst costs to run.
    std::minstd_rand rng;
    std::vector<Particle> particles;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    float rnd() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng); }
};

void ParticleSystem::seed(std::uint32_t s) { global_rng().seed(s); }

ParticleSystem::ParticleSystem() : state_(std::make_unique<State>()) {
    state_->rng.seed(global_rng()() | 1u);
    set_update_enabled(true);
}

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create_with_config(const ParticleConfig& config,
                                                                   const std::string& name) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->file_ = name;
    ps->config_ = config;
    ps->config_.max_particles =
        std::clamp(config.max_particles, 0, ParticleConfig::kMaxParticleCount);
    ps->loaded_ = ps->config_.max_particles > 0;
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
    empty->active_ = false;
    return empty;
}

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

void ParticleSystem::emit_one() {
    State& s = *state_;
    const ParticleConfig& c = config_;
    Particle p;
    p.time_to_live = std::max(0.0f, c.life + c.life_variance * s.rnd());
    p.pos = {c.source_position_variance.x * s.rnd(), c.source_position_variance.y * s.rnd()};
    auto vary = [&](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * s.rnd()), clamp01(base.g + var.g * s.rnd()),
                       clamp01(base.b + var.b * s.rnd()), clamp01(base.a + var.a * s.rnd())};
    };
    const Color4F start = vary(c.start_color, c.start_color_variance);
    const Color4F end = vary(c.finish_color, c.finish_color_variance);
    const float ttl = p.time_to_live;
    const float inv = ttl > 0 ? 1.0f / ttl : 0.0f;
    p.color = start;
    p.delta_color = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                     (end.a - start.a) * inv};
    const float start_size = std::max(0.0f, c.start_size + c.start_size_variance * s.rnd());
    float end_size = start_size;
    if (c.finish_size >= 0)
        end_size = std::max(0.0f, c.finish_size + c.finish_size_variance * s.rnd());
    p.size = start_size;
    p.delta_size = (end_size - start_size) * inv;
    const float rot_start = c.rotation_start + c.rotation_start_variance * s.rnd();
    const float rot_end = c.rotation_end + c.rotation_end_variance * s.rnd();
    p.rotation = rot_start;
    p.delta_rotation = (rot_end - rot_start) * inv;
    const float a = (c.angle + c.angle_variance * s.rnd()) * kPi / 180.0f;
    if (c.emitter_type == 0) {
        const float speed = c.speed + c.speed_variance * s.rnd();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radial_accel = c.radial_accel + c.radial_accel_variance * s.rnd();
        p.tangential_accel = c.tangential_accel + c.tangential_accel_variance * s.rnd();
    } else {
        const float start_radius = c.max_radius + c.max_radius_variance * s.rnd();
        const float end_radius = c.min_radius + c.min_radius_variance * s.rnd();
        p.radius = start_radius;
        p.delta_radius = (end_radius - start_radius) * inv;
        p.angle = a;
        p.degrees_per_second =
            (c.rotate_per_second + c.rotate_per_second_variance * s.rnd()) * kPi / 180.0f;
        p.pos = Vec2{-std::cos(a) * p.radius, -std::sin(a) * p.radius} + p.pos;
    }
    s.particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    State& s = *state_;
    const ParticleConfig& c = config_;
    if (active_ && loaded_) {
        const float rate = c.emission_rate > 0 ? c.emission_rate
                                               : float(c.max_particles) / std::max(c.life, 1e-3f);
        const float interval = 1.0f / rate;
        if (int(s.particles.size()) < c.max_particles) emit_counter_ += dt;
        while (int(s.particles.size()) < c.max_particles && emit_counter_ > interval) {
            emit_one();
            emit_counter_ -= interval;
        }
        if (int(s.particles.size()) >= c.max_particles) emit_counter_ = 0;
        elapsed_ += dt;
        if (c.duration >= 0 && elapsed_ > c.duration) stop_system();
    }
    for (std::size_t i = 0; i < s.particles.size();) {
        Particle& p = s.particles[i];
        p.time_to_live -= dt;
        if (p.time_to_live <= 0) {
            p = s.particles.back();
            s.particles.pop_back();
            continue;
        }
        if (c.emitter_type == 0) {
            const float len = p.pos.length();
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
        p.color.r += p.delta_color.r * dt;
        p.color.g += p.delta_color.g * dt;
        p.color.b += p.delta_color.b * dt;
        p.color.a += p.delta_color.a * dt;
        p.size = std::max(0.0f, p.size + p.delta_size * dt);
        p.rotation += p.delta_rotation * dt;
        ++i;
    }
    if (auto_remove_ && !removed_ && !active_ && s.particles.empty() && c.duration >= 0 &&
        parent() != nullptr) {
        removed_ = true;
        remove_from_parent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& to_world) {
    State& s = *state_;
    if (s.particles.empty()) return;
    s.vertices.clear();
    s.indices.clear();
    s.vertices.reserve(s.particles.size() * 4);
    s.indices.reserve(s.particles.size() * 6);
    const float opacity = float(this->opacity()) / 255.0f;
    const Color3B tint = color();
    auto to_byte = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255.0f)); };
    for (const Particle& p : s.particles) {
        const float h = p.size * 0.5f;
        if (h <= 0) continue;
        const Color4B col{to_byte(p.color.r * float(tint.r) / 255.0f),
                          to_byte(p.color.g * float(tint.g) / 255.0f),
                          to_byte(p.color.b * float(tint.b) / 255.0f),
                          to_byte(p.color.a * opacity)};
        if (col.a == 0) continue;
        // Clockwise rotation in a y-up space.
        const float r = -p.rotation * kPi / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        const Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const int base = int(s.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local{p.pos.x + corner[k].x * cs - corner[k].y * sn,
                             p.pos.y + corner[k].x * sn + corner[k].y * cs};
            s.vertices.push_back(Vertex{to_world.apply(local), col, uv[k]});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) s.indices.push_back(base + k);
    }
    if (s.indices.empty()) return;
    renderer.draw_triangles(texture_.get(), s.vertices.data(), int(s.vertices.size()),
                            s.indices.data(), int(s.indices.size()),
                            blend_for(config_.blend_source, config_.blend_destination));
}

}  // namespace engine
