#include "scenes/styling/Dressup_playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<Dressup_playarea> Dressup_playarea::create() { return lumetta::create_layer<Dressup_playarea>(); }

std::unique_ptr<engine::Scene> Dressup_playarea::createScene() { return lumetta::create_scene_with<Dressup_playarea>(); }

bool Dressup_playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("Dressup_playarea is not there yet");
    return true;
}
