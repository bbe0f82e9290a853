// A particle system's drawing: every live particle a turned, tinted quad,
// all of them in one batched call.
#include <cmath>
#include <cstdint>

#include "engine/ParticleSystem.h"
#include "engine/detail/ParticleState.h"

namespace engine {

using detail::clamp01;
using detail::kPi;
using detail::Particle;

namespace {

// Maps the file's source and destination factors to the renderer's modes. The order matters, as
// destination 1 means Add for nearly every source; the defaults 770 and 771, like any pair not
// listed, end as Blend.
BlendMode blend_for(int src, int dst) {
    if (src == 1 && dst == 0) return BlendMode::None;
    if (dst == 1) return BlendMode::Add;
    if ((src == 774 && (dst == 0 || dst == 771)) || (src == 0 && dst == 768))
        return BlendMode::Multiply;
    return BlendMode::Blend;
}

}  // namespace

void ParticleSystem::draw(Renderer& renderer, const Affine& to_world) {
    State& s = *state_;
    if (s.particles.empty()) return;
    // The buffers belong to State, so clearing them keeps their memory for the next frame.
    s.vertices.clear();
    s.indices.clear();
    s.vertices.reserve(s.particles.size() * 4);
    s.indices.reserve(s.particles.size() * 6);
    const float opacity = float(this->opacity()) / 255.0f;
    const Color3B tint = color();
    // Clamps, then rounds to the nearest byte: 0.5 gives 127.5 and so 128.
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
        // Texture v runs downwards while the corners run upwards, so the two bottom corners take v
        // = 1.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Taken from the vertices written so far, since skipped particles add none. The second
        // quad drawn starts at 4 and uses indices 4, 5, 6 and 4, 6, 7.
        const int base = int(s.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local{p.pos.x + corner[k].x * cs - corner[k].y * sn,
                             p.pos.y + corner[k].x * sn + corner[k].y * cs};
            s.vertices.push_back(Vertex{to_world.apply(local), col, uv[k]});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) s.indices.push_back(base + k);
    }
    // All particles may have been skipped as invisible or without size.
    if (s.indices.empty()) return;
    renderer.draw_triangles(texture_.get(), s.vertices.data(), int(s.vertices.size()),
                            s.indices.data(), int(s.indices.size()),
                            blend_for(config_.blend_source, config_.blend_destination));
}

}  // namespace engine
