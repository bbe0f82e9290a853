#include "scenes/care/Nail_Spa_Playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<Nail_Spa_Playarea> Nail_Spa_Playarea::create() { return lumetta::create_layer<Nail_Spa_Playarea>(); }

std::unique_ptr<engine::Scene> Nail_Spa_Playarea::createScene() { return lumetta::create_scene_with<Nail_Spa_Playarea>(); }

bool Nail_Spa_Playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("Nail_Spa_Playarea is not there yet");
    return true;
}
