#pragma once
// Checks the hair and nail spa tests share: a point on screen, a sprite at
// scale 0, a sound looping now, and whether a sprite's picture is drawn at
// a point.

#include <algorithm>
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

namespace care_test {

inline bool on_screen(engine::Vec2 p) { return p.x >= 0.0f && p.x <= 768.0f && p.y >= 0.0f && p.y <= 1024.0f; }

inline bool at_zero(const engine::Node* n) { return n->scale_x() == 0.0f && n->scale_y() == 0.0f; }

inline bool looping(testing_support::EngineHarness& h, const std::string& file) {
    const auto loops = h.audio().looping_now();
    return std::find(loops.begin(), loops.end(), file) != loops.end();
}

/// Whether the picture of `sprite` is drawn (not transparent) at the design
/// point `p`.
inline bool drawn_at(const engine::Sprite* sprite, engine::Vec2 p) {
    const engine::Texture* texture = sprite->texture();
    if (texture == nullptr || texture->image().empty()) return false;
    const engine::Vec2 local = sprite->convert_to_node_space(p);
    const int x = static_cast<int>(local.x);
    const int y = texture->height() - 1 - static_cast<int>(local.y);
    if (x < 0 || y < 0 || x >= texture->width() || y >= texture->height()) return false;
    return texture->image().pixel(x, y).a > 0;
}

}  // namespace care_test
