#include "scenes/care/Hair_Spa_Screen_Playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<Hair_Spa_Screen_Playarea> Hair_Spa_Screen_Playarea::create() { return lumetta::create_layer<Hair_Spa_Screen_Playarea>(); }

std::unique_ptr<engine::Scene> Hair_Spa_Screen_Playarea::createScene() { return lumetta::create_scene_with<Hair_Spa_Screen_Playarea>(); }

bool Hair_Spa_Screen_Playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("Hair_Spa_Screen_Playarea is not there yet");
    return true;
}
