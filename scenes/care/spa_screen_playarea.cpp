#include "scenes/care/spa_screen_playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<spa_screen_playarea> spa_screen_playarea::create() { return lumetta::create_layer<spa_screen_playarea>(); }

std::unique_ptr<engine::Scene> spa_screen_playarea::createScene() { return lumetta::create_scene_with<spa_screen_playarea>(); }

bool spa_screen_playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("spa_screen_playarea is not there yet");
    return true;
}
