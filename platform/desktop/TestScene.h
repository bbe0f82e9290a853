#pragma once
// A small scene of sprites, a colour layer and a particle effect, drawn from
// images made in memory: what the player shows when the game is not built in.

#include <memory>

namespace engine {
class Scene;
}

namespace desktop {

std::unique_ptr<engine::Scene> create_test_scene();

}  // namespace desktop
