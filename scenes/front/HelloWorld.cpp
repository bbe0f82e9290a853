/*
 * Builds the main menu and turns a touch on its three sprite buttons into a scene change, a popup
 * or a video. init lays out the sprites and the settings panel, starts preloading the two screens
 * the buttons lead to, and registers the listeners once everything they hit-test exists. The
 * buttons are plain sprites, so on_touch_began tests the point against them itself, while the
 * settings panel handles its own presses through menu items. Two timer callbacks give back what is
 * held off for a while: the back key after the menu opens and touches after a video request.
 */
#include "scenes/front/HelloWorld.h"

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/SettingsStore.h"
#include "scenes/front/LanguageSelection.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"

namespace {

std::unique_ptr<engine::Action> pulse_between(float first, float second) {
    // The targets are absolute uniform scales that replace the sx, sy the sprite was created with,
    // so callers pass multiples of mean_scale().
    return engine::act::repeat_forever(engine::act::sequence(engine::act::scale_to(0.7f, first),
                                                             engine::act::scale_to(0.7f, second)));
}

}  // namespace

std::unique_ptr<HelloWorld> HelloWorld::create() { return lumetta::create_layer<HelloWorld>(); }

std::unique_ptr<engine::Scene> HelloWorld::createScene() {
    return lumetta::create_scene_with<HelloWorld>();
}

int HelloWorld::title_number(int stored_language, const std::string& device_language) {
    return lumetta::text_language(stored_language, device_language);
}

engine::Sprite* HelloWorld::lockopen(int n) {
    auto title = engine::Sprite::create_or_null(lumetta::numbered("Language_title_%d.png", n));
    if (!title) return nullptr;
    title->set_position(375.810974f * sx, 912.319458f * sy);
    title->set_scale(sx, sy);
    title->run_action(engine::act::repeat_forever(engine::act::sequence(
        engine::act::rotate_to(0.5f, -3.0f), engine::act::rotate_to(0.5f, 3.0f))));
    return add(std::move(title));
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    // The menu zooms out to its size about the screen centre.
    set_scale(2.0f);
    run_action(engine::act::scale_to(0.5f, 1.0f));
    read_win_size();
    const float m = mean_scale();

    background_ = add_sprite("main_IPadSize.png", 384.0f, 512.0f, sx, sy);

    const engine::SettingsStore* store = engine::SettingsStore::instance();
    // LanguageSelection stores its button tag plus one, which leaves 0 free to mean that nothing
    // was chosen. A missing store or key therefore reads as 0 and the device language picks the
    // title.
    const int stored = store != nullptr ? store->get_integer(lumetta::kKeyLanguage, 0) : 0;
    title_ = lockopen(title_number(stored, engine::device::language_code()));

    character_ = add_sprite("Character_Normal1.png", 280.170135f, 377.221375f, sx, sy);
    play_button_ = add_sprite("Play-Button.png", 650.743774f, 495.036072f, sx, sy);
    play_button_->run_action(pulse_between(m * 0.9f, m));
    video_button_ = add_sprite("video_ads_button.png", 700.0f, 330.0f, sx * 0.9f, sy * 0.9f);
    video_button_->run_action(pulse_between(m * 0.9f, m));
    language_button_ = add_sprite("Multi_Button.png", 100.0f, 200.0f, sx, sy);
    language_button_->run_action(pulse_between(m, m * 1.1f));

    AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN();

    add(Baby_setting_panel::create(), 5);
    // The play button opens the hub at once, the language button its popup:
    // their images are decoded while the menu shows.
    lumetta::preload_screen<level_screen>();
    lumetta::preload_screen<LanguageSelection>();

    register_touch_listener();
    // The back key reaches the menu only from 1 s on.
    LG_SCHEDULE_ONCE(set_keypad_enable, 1.0f);
    register_key_listeners();
    return true;
}

void HelloWorld::on_touch_began(engine::Vec2 point) {
    if (hit(language_button_, point)) {
        play_effect("click.mp3");
        // The popup becomes a child of the running menu rather than a new scene; z 5000 puts it
        // above the settings panel at 5.
        add(LanguageSelection::create(), 5000);
    }
    if (hit(play_button_, point)) {
        play_effect("play_btn.mp3");
        lumetta::switch_to(level_screen::createScene());
    }
    if (hit(video_button_, point)) {
        play_effect("click.mp3");
        AdmobHelper::showVideo();
        // Touches stay off for 0.8 s, until set_touch_enable turns them on again, so a quick
        // second tap does not request another video.
        LG_LOCK_INPUT(set_touch_enable, 0.8f);
    }
}

void HelloWorld::on_key_released(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    lumetta::ask_exit_dialog();
}

void HelloWorld::set_touch_enable(float) { lumetta::set_input_enabled(true); }

void HelloWorld::set_keypad_enable(float) { set_keypad_enabled(true); }
