#include "start/AppDelegate.h"

#include "app/GameInfo.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "engine/View.h"
#include "scenes/front/Loading_Screen.h"

namespace lumetta {

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

engine::SurfaceAttributes AppDelegate::surface_attributes() const { return {8, 8, 8, 8, 24, 8}; }

bool AppDelegate::did_finish_launching() {
    auto& director = engine::Director::instance();
    if (director.view() == nullptr) director.set_view(engine::View::create(kViewName));
    director.set_display_stats(false);
    director.set_animation_interval(1.0 / 60.0);
    if (director.view() != nullptr) {
        director.view()->set_design_resolution(kDesignSize.width, kDesignSize.height,
                                               engine::ResolutionPolicy::ExactFit);
    }

    // The one track of the whole run; only the settings panels change its volume.
    auto& audio = engine::Audio::instance();
    audio.play_background_music(kMusic, true);
    audio.set_background_music_volume(0.5f);
    audio.set_effects_volume(1.0f);

    // A crash or a kill during an earlier run's settings flush or photo save
    // leaves its temporary file behind: clear them before anything is written
    // (in the game's own data folder only; one it refused is never touched).
    if (auto& files = engine::FileUtils::instance(); files.data_folder_usable())
        engine::FileUtils::remove_stale_temp_files(files.writable_path());
    engine::SettingsStore* store = engine::SettingsStore::instance();
    set_language = store;
    if (store != nullptr && store->get_integer(kKeyFirstRun, 0) != 1) {
        temp = store;
        temp->set_integer(kKeyFirstRun, 1);
        temp->flush();
    }

    director.run_with_scene(Loading_Screen::createScene());
    return true;
}

void AppDelegate::did_enter_background() { engine::Director::instance().stop_animation(); }

void AppDelegate::will_enter_foreground() { engine::Director::instance().start_animation(); }

}  // namespace lumetta
