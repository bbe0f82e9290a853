#include "scenes/photo/photo_view_playarea.h"

#include "engine/Log.h"

// Placeholder until this activity is built: an empty screen.
std::unique_ptr<photo_view_playarea> photo_view_playarea::create() { return lumetta::create_layer<photo_view_playarea>(); }

std::unique_ptr<engine::Scene> photo_view_playarea::createScene() { return lumetta::create_scene_with<photo_view_playarea>(); }

bool photo_view_playarea::init() {
    if (!Layer::init()) return false;
    engine::log::info("photo_view_playarea is not there yet");
    return true;
}
