#pragma once
// The running scene as JSON: every node with its kind (and a screen layer's
// class name), a sprite's image file, position, anchor, content size, scale,
// rotation, opacity, visibility, z-order, tag and children in drawing order.

#include <string>

namespace engine {
class Node;
}

namespace desktop {

std::string dump_scene_json(const engine::Node& root);

}  // namespace desktop
