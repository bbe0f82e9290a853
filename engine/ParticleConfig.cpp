/*
 * Turns the text of a particle description into a checked ParticleConfig. The XML is parsed, its
 * top dictionary is loaded into a Plist, and the fields are then read from that by key, with a
 * default for what the file leaves out. Values are collected in a local config that replaces the
 * caller's only after the last check, so a refused file leaves `out` as it was.
 */
#include "engine/ParticleConfig.h"

#include <pugixml.hpp>

#include "engine/detail/EmbeddedImage.h"
#include "engine/detail/Plist.h"

namespace engine {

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
    // A bare <dict> without the <plist> wrapper is accepted too. Chaining child() is fine here,
    // since pugixml gives an empty node when asked for a child of an empty node.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <plist><dict> in the file";
        return false;
    }
    detail::Plist p;
    if (!p.load(dict, error)) return false;

    for (const char* required : {"maxParticles", "particleLifespan", "startParticleSize"}) {
        if (!p.has_number(required)) {
            error = std::string("missing key '") + required + "'";
            return false;
        }
    }
    ParticleConfig c;
    // The range is checked on the double, before the cast, because converting a double that does
    // not fit an int is undefined. A value of 12.7 passes and becomes 12; 0.5 is refused.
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
    // Zero is allowed: update() puts a floor under it when it derives a rate, and emit_one()
    // clamps each particle's varied life at zero.
    if (c.life < 0) {
        error = "particleLifespan is negative";
        return false;
    }
    c.start_size = p.number("startParticleSize");
    c.start_size_variance = p.number("startParticleSizeVariance");
    // Without the key the size aims at the start size. A negative value in the file is kept, and
    // emit_one() reads it as "end at the particle's own start size".
    c.finish_size = p.number("finishParticleSize", c.start_size);
    c.finish_size_variance = p.number("finishParticleSizeVariance");
    c.rotation_start = p.number("rotationStart");
    c.rotation_start_variance = p.number("rotationStartVariance");
    c.rotation_end = p.number("rotationEnd");
    c.rotation_end_variance = p.number("rotationEndVariance");
    // Reads four keys per colour, so "startColor" looks up startColorRed, startColorGreen and so
    // on. A missing channel takes the fallback by itself, without affecting the other three.
    auto color = [&](const std::string& prefix, float fallback) {
        return Color4F{p.number(prefix + "Red", fallback), p.number(prefix + "Green", fallback),
                       p.number(prefix + "Blue", fallback), p.number(prefix + "Alpha", fallback)};
    };
    c.start_color = color("startColor", 1.0f);
    c.start_color_variance = color("startColorVariance", 0.0f);
    c.finish_color = color("finishColor", 1.0f);
    c.finish_color_variance = color("finishColorVariance", 0.0f);
    c.emission_rate = p.number("emissionRate", 0.0f);
    // Zero makes update() derive the rate from max_particles and life.
    if (c.emission_rate < 0) c.emission_rate = 0;
    c.blend_source = int(p.number("blendFuncSource", 770.0f));
    c.blend_destination = int(p.number("blendFuncDestination", 771.0f));
    c.texture_file = p.string("textureFileName");
    const std::string data = p.string("textureImageData");
    // Data of nothing but whitespace counts as no embedded image, whereas data that fails to
    // decode refuses the whole description.
    if (data.find_first_not_of(" \t\r\n") != std::string::npos) {
        if (!detail::decode_embedded(data, c.texture_image, error)) return false;
    }
    out = std::move(c);
    return true;
}

}  // namespace engine
