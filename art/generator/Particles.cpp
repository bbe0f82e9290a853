// Particle descriptions in the XML property-list format the engine reads.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "Output.h"

namespace artgen {
namespace {

// Turns a built-in table of named settings into XML property lists, one file per call. The table
// is built on the first call to write_particle and kept for the rest of the run, so later calls
// only look up their name. The matching Effect then goes key by key through small helpers into a
// string stream, and the finished text is written to the output path in one go. What a table entry
// leaves unset comes from the defaults of Effect, so the list of keys is the same for all effects.
struct Colour {
    double r, g, b, a;
};

struct Effect {
    int max_particles = 50;
    double duration = -1;
    /// Particles a second; 0: a burst sends all of them within its duration,
    /// an endless effect keeps its count alive (max_particles / life).
    double emission_rate = 0;
    int emitter = 0;
    double angle = 90, angle_var = 0;
    double speed = 100, speed_var = 0;
    double gravity_x = 0, gravity_y = 0;
    double radial = 0, radial_var = 0, tangential = 0, tangential_var = 0;
    double max_radius = 0, max_radius_var = 0, min_radius = 0, rotate_per_second = 0;
    double life = 1, life_var = 0;
    double start_size = 20, start_size_var = 0, finish_size = 10, finish_size_var = 0;
    double rot_start = 0, rot_start_var = 0, rot_end = 0, rot_end_var = 0;
    double pos_var_x = 0, pos_var_y = 0;
    Colour start{1, 1, 1, 1}, start_var{0, 0, 0, 0}, finish{1, 1, 1, 0}, finish_var{0, 0, 0, 0};
    int blend_src = 770, blend_dst = 1;
    std::string texture;
};

// The bursts' colours: one bright palette for every confetti, star and
// sparkle of the game (each burst starts in one of these and ends in a
// neighbour, so what it passes through on the way is bright too), drawn
// over the scene as they are (not added to it, which washes them out on
// the game's light backgrounds) and always fading to nothing.
constexpr Colour kPink{1.0, 0.45, 0.72, 1};
constexpr Colour kGold{1.0, 0.8, 0.25, 1};
constexpr Colour kMint{0.45, 0.92, 0.72, 1};
constexpr Colour kLilac{0.72, 0.55, 1.0, 1};
constexpr Colour kSky{0.4, 0.75, 1.0, 1};

constexpr Colour faded(Colour c) { return {c.r, c.g, c.b, 0}; }
/// A small spread of shades about a palette colour.
constexpr Colour kShades{0.0, 0.06, 0.06, 0};

/// A burst in the palette: starting in `from` (give or take a few shades),
/// ending in `to` faded to nothing, drawn over the scene.
Effect palette_burst(Colour from, Colour to, const char* texture) {
    Effect e;
    e.start = from;
    e.start_var = kShades;
    e.finish = faded(to);
    e.blend_dst = 771;
    e.texture = texture;
    return e;
}

std::map<std::string, Effect> effects() {
    std::map<std::string, Effect> m;
    {
        Effect e;  // shower spray: a fan of water drops thrown from the head, falling back
        e.max_particles = 130;
        e.angle = 135;
        e.angle_var = 16;
        e.speed = 330;
        e.speed_var = 60;
        e.gravity_y = -760;
        e.life = 0.5;
        e.life_var = 0.1;
        e.start_size = 20;
        e.start_size_var = 5;
        e.finish_size = 13;
        e.pos_var_x = 9;
        e.pos_var_y = 9;
        e.start = {0.78, 0.92, 1.0, 0.85};
        e.start_var = {0.04, 0.03, 0, 0.08};
        e.finish = {0.7, 0.88, 1.0, 0};
        e.blend_dst = 771;
        e.texture = "fx_drop.png";
        e.rot_start = -45;
        e.rot_end = -45;
        m["shower_particle.plist"] = e;
    }
    {
        Effect e;  // steam: soft white puffs drifting up
        e.max_particles = 40;
        e.angle = 90;
        e.angle_var = 14;
        e.speed = 70;
        e.speed_var = 20;
        e.gravity_x = 6;
        e.life = 1.4;
        e.life_var = 0.3;
        e.start_size = 26;
        e.start_size_var = 8;
        e.finish_size = 80;
        e.finish_size_var = 16;
        e.pos_var_x = 10;
        e.start = {1, 1, 1, 0.55};
        e.finish = {1, 1, 1, 0};
        e.blend_dst = 771;
        e.rot_start = 0;
        e.rot_start_var = 180;
        e.rot_end = 90;
        e.texture = "fx_puff.png";
        m["steam.plist"] = e;
    }
    {
        Effect e;  // dryer: warm curls of air streaming left, turning as they go
        e.max_particles = 26;
        e.angle = 180;
        e.angle_var = 14;
        e.speed = 270;
        e.speed_var = 50;
        e.tangential_var = 120;
        e.life = 0.75;
        e.life_var = 0.15;
        e.start_size = 26;
        e.start_size_var = 6;
        e.finish_size = 64;
        e.finish_size_var = 10;
        e.pos_var_y = 10;
        e.rot_start = 0;
        e.rot_start_var = 180;
        e.rot_end = -300;
        e.rot_end_var = 120;
        e.start = {1.0, 0.8, 0.55, 1.0};
        e.start_var = {0, 0.12, 0.12, 0};
        e.finish = {1.0, 0.6, 0.72, 0};
        e.blend_dst = 771;
        e.texture = "fx_swirl.png";
        m["Drayer.plist"] = e;
    }
    {
        // A plucked hair: a tiny poof of pink sparkles.
        Effect e = palette_burst(kPink, kLilac, "fx_star.png");
        e.max_particles = 10;
        e.duration = 0.1;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 100;
        e.speed_var = 30;
        e.life = 0.5;
        e.life_var = 0.1;
        e.start_size = 18;
        e.start_size_var = 4;
        e.finish_size = 4;
        e.rot_end = 180;
        m["eyebrow.plist"] = e;
    }
    {
        // Stage done: golden stars flying out of the centre.
        Effect e = palette_burst(kGold, kPink, "fx_star.png");
        e.max_particles = 40;
        e.duration = 0.15;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 380;
        e.speed_var = 120;
        e.gravity_y = -160;
        e.life = 1.3;
        e.life_var = 0.3;
        e.start_size = 44;
        e.start_size_var = 12;
        e.finish_size = 14;
        e.rot_start_var = 180;
        e.rot_end = 360;
        e.rot_end_var = 90;
        m["attrection_star.plist"] = e;
    }
    {
        // Hub: a ring of sparkles that sweeps out from the middle of the tiles
        // over every one of them, so the tile just tapped sparkles whichever
        // it is (the burst is always placed at the screen's centre).
        Effect e = palette_burst(kGold, kPink, "fx_sparkle.png");
        e.max_particles = 260;
        e.duration = 0.05;
        e.angle = 0;
        e.angle_var = 180;
        e.speed = 1000;
        e.speed_var = 30;
        e.radial = -1100;  // fast out of the middle, slowing to a stop among the outer tiles
        e.life = 0.85;
        e.life_var = 0.04;
        e.start_size = 52;
        e.start_size_var = 10;
        e.finish_size = 20;
        e.rot_start_var = 180;
        e.rot_end_var = 180;
        m["ExplodingRing.plist"] = e;
    }
    {
        // Confetti: paper strips thrown up across a wide front (at the hub, over
        // every tile), spinning and falling; gold turning pink on the way down.
        Effect e = palette_burst(kGold, kPink, "fx_confetti.png");
        e.max_particles = 130;
        e.duration = 0.25;
        e.angle = 90;
        e.angle_var = 45;
        e.speed = 640;
        e.speed_var = 160;
        e.gravity_y = -700;
        e.life = 1.7;
        e.life_var = 0.5;
        e.start_size = 34;
        e.start_size_var = 8;
        e.finish_size = 26;
        e.rot_start_var = 180;
        e.rot_end = 720;
        e.rot_end_var = 360;
        e.pos_var_x = 280;
        e.pos_var_y = 30;
        m["dress.plist"] = e;
    }
    {
        // Blue stars popping up over every tile of the hub (and all over the
        // photo view when its backdrop changes) and flying out.
        Effect e = palette_burst(kSky, kLilac, "fx_star.png");
        e.max_particles = 100;
        e.duration = 0.15;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 300;
        e.speed_var = 120;
        e.gravity_y = -40;
        e.life = 1.1;
        e.life_var = 0.25;
        e.start_size = 50;
        e.start_size_var = 12;
        e.finish_size = 16;
        e.pos_var_x = 230;  // born all over the hub's tiles, then flying out
        e.pos_var_y = 330;
        e.rot_start_var = 180;
        e.rot_end = 270;
        m["Complete_Star_Blue_Particle.plist"] = e;
    }
    {
        // Compliment: hearts floating up.
        Effect e = palette_burst(kPink, kLilac, "fx_heart.png");
        e.max_particles = 16;
        e.duration = 0.25;
        e.angle = 90;
        e.angle_var = 40;
        e.speed = 180;
        e.speed_var = 60;
        e.gravity_y = 40;
        e.life = 1.3;
        e.life_var = 0.3;
        e.start_size = 36;
        e.start_size_var = 10;
        e.finish_size = 22;
        e.pos_var_x = 40;
        e.pos_var_y = 20;
        e.rot_start_var = 20;
        e.rot_end_var = 30;
        m["like.plist"] = e;
    }
    {
        // Compliment: gold sparkles swirling out.
        Effect e = palette_burst(kGold, kPink, "fx_star.png");
        e.max_particles = 30;
        e.duration = 0.2;
        e.emitter = 0;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 220;
        e.speed_var = 80;
        e.tangential = 120;
        e.life = 1.0;
        e.life_var = 0.25;
        e.start_size = 32;
        e.start_size_var = 10;
        e.finish_size = 6;
        e.rot_end = 360;
        m["ToolCompleteParticle.plist"] = e;
    }
    {
        // Fingertip buffed clean: a small sky-blue sparkle.
        Effect e = palette_burst(kSky, kMint, "fx_star.png");
        e.max_particles = 10;
        e.duration = 0.12;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 70;
        e.speed_var = 25;
        e.life = 0.7;
        e.life_var = 0.15;
        e.start_size = 24;
        e.start_size_var = 6;
        e.finish_size = 4;
        e.rot_end = 180;
        m["buffparticles.plist"] = e;
    }
    {
        // Nail cut: pink glitter.
        Effect e = palette_burst(kPink, kLilac, "fx_star.png");
        e.max_particles = 10;
        e.duration = 0.12;
        e.angle = 90;
        e.angle_var = 180;
        e.speed = 80;
        e.speed_var = 30;
        e.gravity_y = -60;
        e.life = 0.7;
        e.life_var = 0.15;
        e.start_size = 22;
        e.start_size_var = 6;
        e.finish_size = 4;
        e.rot_end = 180;
        m["filler.plist"] = e;
    }
    return m;
}

// Writes a fixed four decimals, so 0.38 becomes 0.3800 and -1 becomes -1.0000. snprintf follows
// the C locale of the process, so the decimal point relies on the numeric locale being one that
// uses a point.
void kv(std::ostringstream& o, const char* key, double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    o << "\t<key>" << key << "</key>\n\t<real>" << b << "</real>\n";
}
void ki(std::ostringstream& o, const char* key, int v) {
    o << "\t<key>" << key << "</key>\n\t<integer>" << v << "</integer>\n";
}
// The value goes into the XML as it is, without escaping. That holds for the plain file names of
// the table; a text with an ampersand or an angle bracket would break the document.
void ks(std::ostringstream& o, const char* key, const std::string& v) {
    o << "\t<key>" << key << "</key>\n\t<string>" << v << "</string>\n";
}
// Appends the channel name to the prefix, so "startColorVariance" gives "startColorVarianceRed"
// and so on for the four channels.
void kc(std::ostringstream& o, const char* prefix, const Colour& c) {
    std::string p(prefix);
    kv(o, (p + "Red").c_str(), c.r);
    kv(o, (p + "Green").c_str(), c.g);
    kv(o, (p + "Blue").c_str(), c.b);
    kv(o, (p + "Alpha").c_str(), c.a);
}

}  // namespace

bool write_particle(const std::string& name, const std::string& out_path, std::string& err) {
    static const auto all = effects();
    auto it = all.find(name);
    if (it == all.end()) {
        err = "no particle description for this name";
        return false;
    }
    const Effect& e = it->second;
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    ks(o, "configName", name.substr(0, name.size() - 6));
    ki(o, "maxParticles", e.max_particles);
    kv(o, "duration", e.duration);
    const double rate = e.emission_rate > 0 ? e.emission_rate
                        : e.duration > 0    ? e.max_particles / e.duration
                                            : 0;
    if (rate > 0) kv(o, "emissionRate", rate);
    ki(o, "emitterType", e.emitter);
    kv(o, "sourcePositionx", 0);
    kv(o, "sourcePositiony", 0);
    kv(o, "sourcePositionVariancex", e.pos_var_x);
    kv(o, "sourcePositionVariancey", e.pos_var_y);
    kv(o, "angle", e.angle);
    kv(o, "angleVariance", e.angle_var);
    kv(o, "speed", e.speed);
    kv(o, "speedVariance", e.speed_var);
    kv(o, "gravityx", e.gravity_x);
    kv(o, "gravityy", e.gravity_y);
    kv(o, "radialAcceleration", e.radial);
    kv(o, "radialAccelVariance", e.radial_var);
    kv(o, "tangentialAcceleration", e.tangential);
    kv(o, "tangentialAccelVariance", e.tangential_var);
    kv(o, "maxRadius", e.max_radius);
    kv(o, "maxRadiusVariance", e.max_radius_var);
    kv(o, "minRadius", e.min_radius);
    kv(o, "minRadiusVariance", 0);
    kv(o, "rotatePerSecond", e.rotate_per_second);
    kv(o, "rotatePerSecondVariance", 0);
    kv(o, "particleLifespan", e.life);
    kv(o, "particleLifespanVariance", e.life_var);
    kv(o, "startParticleSize", e.start_size);
    kv(o, "startParticleSizeVariance", e.start_size_var);
    kv(o, "finishParticleSize", e.finish_size);
    kv(o, "finishParticleSizeVariance", e.finish_size_var);
    kv(o, "rotationStart", e.rot_start);
    kv(o, "rotationStartVariance", e.rot_start_var);
    kv(o, "rotationEnd", e.rot_end);
    kv(o, "rotationEndVariance", e.rot_end_var);
    kc(o, "startColor", e.start);
    kc(o, "startColorVariance", e.start_var);
    kc(o, "finishColor", e.finish);
    kc(o, "finishColorVariance", e.finish_var);
    ki(o, "blendFuncSource", e.blend_src);
    ki(o, "blendFuncDestination", e.blend_dst);
    ks(o, "textureFileName", e.texture);
    ks(o, "textureImageData", "");
    ki(o, "yCoordFlipped", 1);
    o << "</dict>\n</plist>\n";
    std::ofstream f(out_path, std::ios::binary | std::ios::trunc);
    f << o.str();
    if (!f) {
        err = "cannot write " + out_path;
        return false;
    }
    return true;
}

}  // namespace artgen
