/*
 * Implements the settings button and the row of four buttons that slides out from under it, once
 * for the main menu and once for the activities. Both panels pass their second button's image, a
 * position and a slide direction to build, which stacks all five menus on one spot. A press goes
 * to panel_clicked, which blocks the panel for a second and then either slides the row or calls
 * the derived class's hook for that tag. The sound state is shared by the panels, so build applies
 * it to the audio as well as to the button image.
 */
#include "scenes/front/SettingsPanel.h"

#include <utility>

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "scenes/front/level_screen.h"

namespace lumetta {

namespace {

constexpr float kSlideStep = 120.0f;  // design units per button
constexpr int kPanelZ = 100;

std::unique_ptr<engine::Action> pulse(std::initializer_list<std::pair<float, float>> steps) {
    std::vector<std::unique_ptr<engine::Action>> seq;
    // Scales are absolute and steps run in the order given. The sequences in use end at m, the
    // scale buttons 2 to 5 are built with, so a button returns to its size after a press.
    for (const auto& [seconds, scale] : steps) seq.push_back(engine::act::scale_to(seconds, scale));
    return engine::act::sequence(std::move(seq));
}

// The main menu panel's pulse: down to half, up past full size, back.
std::unique_ptr<engine::Action> bounce(float m) {
    return pulse({{0.3f, m * 0.5f}, {0.3f, m * 1.2f}, {0.2f, m}});
}

void sound_on_volumes() {
    auto& audio = engine::Audio::instance();
    audio.set_effects_volume(1.0f);
    audio.set_background_music_volume(0.5f);
}

void sound_off_volumes() {
    auto& audio = engine::Audio::instance();
    audio.set_effects_volume(0.0f);
    audio.set_background_music_volume(0.0f);
}

}  // namespace

bool SettingsPanelBase::build(const Layout& layout) {
    if (!Layer::init()) return false;
    button_count = 5;
    slide_direction = layout.slide_direction;
    read_win_size();
    const float m = mean_scale();

    // Each button gets a menu of its own, so that slide can move it by its own distance. The tag
    // serves as the index into button_menus, as the case in panel_clicked and as the place in the
    // row, so these must stay in step; slot 0 gets no menu here.
    auto make_button = [&](const std::string& image, float scale, int tag) {
        auto item = engine::MenuItem::create(
            image, image, [this](engine::Node* sender) { panel_clicked(sender); });
        item->set_scale(scale);
        item->set_tag(tag);
        auto menu = engine::Menu::create();
        menu->set_position(layout.x * sx, layout.y * sy);
        engine::MenuItem* raw = menu->add_item(std::move(item));
        button_menus[static_cast<std::size_t>(tag)] = add(std::move(menu), kPanelZ);
        return raw;
    };

    second_button = make_button(layout.second_image, m, 2);

    // The sound setting outlives the scenes: every panel applies it again.
    if (!is_music_on) {
        sound_off_volumes();
        sound_button = make_button("Sound-Off.png", m, 3);
    } else {
        sound_button = make_button("Sound-On.png", m, 3);
        sound_on_volumes();
        // Raising the volume would not restart music that was paused, so it is resumed as well.
        engine::Audio::instance().resume_background_music();
    }

    share_button = make_button("main_Share-Button.png", m, 4);
    more_button = make_button("More.png", m, 5);
    // Added last and drawn larger, so it lies over the closed row.
    settings_button = make_button("Setting-Button.png", m * 1.2f, 1);

    register_touch_listener();
    return true;
}

void SettingsPanelBase::panel_clicked(engine::Node* sender) {
    if (sender == nullptr) return;
    // All five buttons go dead for 1 s, so a second tap cannot start another slide or repeat a
    // host call in that time.
    panel_desable(0.0f);
    LG_SCHEDULE_ONCE(panel_enable, 1.0f);
    play_effect("tap_sound.mp3");

    // The hooks need a menu item to animate, so they are skipped for another kind of node; sliding
    // does not use the sender and needs no such check.
    auto* button = dynamic_cast<engine::MenuItem*>(sender);
    switch (sender->tag()) {
        case 1:
            slide();
            break;
        case 2:
            if (button != nullptr) on_second_button(button);
            break;
        case 3:
            if (button != nullptr) on_sound_button(button);
            break;
        case 4:
            if (button != nullptr) on_share_button(button);
            break;
        case 5:
            if (button != nullptr) on_more_button(button);
            break;
        default:
            break;
    }
}

void SettingsPanelBase::panel_desable(float) {
    for (engine::Menu* menu : button_menus) {
        if (menu != nullptr) menu->set_enabled(false);
    }
}

void SettingsPanelBase::panel_enable(float) {
    for (engine::Menu* menu : button_menus) {
        if (menu != nullptr) menu->set_enabled(true);
    }
}

void SettingsPanelBase::slide() {
    // The flag flips first and so names the state being moved to; the same offsets then serve both
    // ways, with only their sign changed.
    panel_open = !panel_open;
    const float sign = panel_open ? 1.0f : -1.0f;
    for (int k = 1; k <= button_count && k < static_cast<int>(button_menus.size()); ++k) {
        engine::Menu* menu = button_menus[static_cast<std::size_t>(k)];
        if (menu == nullptr) continue;
        // Distance and time grow with the place in the row. Button 1 stays where it is, button 3
        // moves 240 design units in 0.9 s and button 5 moves 480 in 1.3 s.
        const float d = kSlideStep * static_cast<float>(k - 1);
        const float seconds = 0.5f + 0.2f * static_cast<float>(k - 1);
        engine::Vec2 delta;
        // With y pointing up, 1 opens the row downwards, 2 upwards, 3 to the right and other
        // values to the left. The main menu's panel sits at x 700 and passes 4, the activities'
        // panel at x 60 passes 3, so both open towards the middle of the screen.
        switch (slide_direction) {
            case 1:
                delta = {0.0f, -d * sy};
                break;
            case 2:
                delta = {0.0f, d * sy};
                break;
            case 3:
                delta = {d * sx, 0.0f};
                break;
            default:
                delta = {-d * sx, 0.0f};
                break;
        }
        // The move is relative, so closing returns a button to its start because it undoes exactly
        // one opening. The back_out easing runs slightly past the target before settling.
        menu->run_action(
            engine::act::sequence(engine::act::delay(0.0f),
                                  engine::act::eased(engine::ease::back_out,
                                                     engine::act::move_by(seconds, delta * sign))));
    }
    // Called as the moves start, not when they end, so a reaction to it plays alongside the slide.
    on_slide(panel_open);
}

// Does nothing by default; Setting_Playarea overrides it to turn the settings button.
void SettingsPanelBase::on_slide(bool) {}

void SettingsPanelBase::toggle_sound() {
    if (sound_button == nullptr) return;
    if (!is_music_on) {
        is_music_on = true;
        // The normal and the pressed image change together, so the button shows the same state
        // while it is held down.
        sound_button->set_normal_image("Sound-On.png");
        sound_button->set_selected_image("Sound-On.png");
        // The volumes must go up before the effect is played. The tap sound from panel_clicked ran
        // while the effects volume was still 0, so this second one is the first to be heard.
        sound_on_volumes();
        play_effect("tap_sound.mp3");
    } else {
        is_music_on = false;
        sound_button->set_normal_image("Sound-Off.png");
        sound_button->set_selected_image("Sound-Off.png");
        // The music keeps playing, silently.
        sound_off_volumes();
    }
}

}  // namespace lumetta

// ---- the main menu's panel: rate us, sound, share, more games -------------

std::unique_ptr<Baby_setting_panel> Baby_setting_panel::create() {
    return lumetta::create_layer<Baby_setting_panel>();
}

std::unique_ptr<engine::Scene> Baby_setting_panel::scene() {
    return lumetta::create_scene_with<Baby_setting_panel>();
}

bool Baby_setting_panel::init() { return build({"Rate-Us.png", 700.0f, 200.0f, 4}); }

// The host calls follow at once; the pulse plays out on its own.
void Baby_setting_panel::on_second_button(engine::MenuItem* button) {
    const float m = mean_scale();
    button->run_action(lumetta::bounce(m));
    AdmobHelper::rateUs();
}

void Baby_setting_panel::on_sound_button(engine::MenuItem* button) {
    const float m = mean_scale();
    button->run_action(lumetta::bounce(m));
    toggle_sound();
}

void Baby_setting_panel::on_share_button(engine::MenuItem* button) {
    const float m = mean_scale();
    play_effect("tap_sound.mp3");
    button->run_action(lumetta::pulse({{0.2f, m * 0.5f}, {0.2f, m}}));
    AdmobHelper::shareApp();
}

void Baby_setting_panel::on_more_button(engine::MenuItem* button) {
    const float m = mean_scale();
    button->run_action(lumetta::bounce(m));
    AdmobHelper::moreGames();
}

// ---- every activity's panel: back to the hub, sound, share, more games ----

std::unique_ptr<Setting_Playarea> Setting_Playarea::create() {
    return lumetta::create_layer<Setting_Playarea>();
}

std::unique_ptr<engine::Scene> Setting_Playarea::scene() {
    return lumetta::create_scene_with<Setting_Playarea>();
}

bool Setting_Playarea::init() {
    // The row's menu button and the activity's back key both lead to the
    // hub: its images are decoded while the activity plays.
    lumetta::preload_screen<level_screen>();
    return build({"Menu-Button.png", 60.0f, 960.0f, 3});
}

void Setting_Playarea::goto_levelScreen(float) { lumetta::switch_to(level_screen::createScene()); }

void Setting_Playarea::on_second_button(engine::MenuItem* button) {
    const float m = mean_scale();
    // The pulse takes 0.4 s and the switch to the hub comes at 0.5 s, so it finishes before the
    // scene goes.
    button->run_action(lumetta::pulse({{0.2f, m * 0.9f}, {0.2f, m}}));
    // A timer, so it fires even while the scene has input locked.
    LG_SCHEDULE_ONCE(goto_levelScreen, 0.5f);
}

void Setting_Playarea::on_slide(bool opening) {
    if (settings_button != nullptr) {
        // The turn is relative: half a turn on opening and the same back on closing, so the button
        // ends each pair at its first angle.
        settings_button->run_action(engine::act::rotate_by(0.5f, opening ? 180.0f : -180.0f));
    }
}

// The image swapped by toggle_sound is the visible answer here; the main menu's panel adds a
// bounce.
void Setting_Playarea::on_sound_button(engine::MenuItem*) { toggle_sound(); }

void Setting_Playarea::on_share_button(engine::MenuItem* button) {
    const float m = mean_scale();
    button->run_action(lumetta::pulse({{0.2f, m * 0.5f}, {0.2f, m}}));
    AdmobHelper::shareApp();
}

void Setting_Playarea::on_more_button(engine::MenuItem* button) {
    const float m = mean_scale();
    // The last step aims at the scale already reached, so it holds the button still for 0.2 s. The
    // host call below does not wait for the pulse.
    button->run_action(lumetta::pulse({{0.3f, m * 0.5f}, {0.3f, m}, {0.2f, m}}));
    AdmobHelper::moreGames();
}
