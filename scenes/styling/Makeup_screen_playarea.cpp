#include "scenes/styling/Makeup_screen_playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<Makeup_screen_playarea> Makeup_screen_playarea::create() { return lumetta::create_layer<Makeup_screen_playarea>(); }

std::unique_ptr<engine::Scene> Makeup_screen_playarea::createScene() { return lumetta::create_scene_with<Makeup_screen_playarea>(); }

bool Makeup_screen_playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("Makeup_screen_playarea is not there yet");
    return true;
}
