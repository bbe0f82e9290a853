/*
 * Shows the language choice as a layer of menu items whose presses all arrive in one callback that
 * reads the sender's tag. init slides the popup picture in during the first second, then reveals
 * the language buttons and, a second later, the close button. Choosing a language writes the store
 * before the new main menu is built, because HelloWorld::init reads the title's language from
 * there. Closing merely moves the layer far off the screen.
 */
#include "scenes/front/LanguageSelection.h"

#include <utility>

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "scenes/front/HelloWorld.h"

namespace {

// Grid position of language button n (1..11).
constexpr engine::Vec2 kGrid[11] = {
    {180, 740}, {380, 740}, {580, 740},  //
    {180, 570}, {380, 570}, {580, 570},  //
    {180, 400}, {380, 400}, {580, 400},  //
    {180, 235}, {380, 235},
};

// Pulses forever between two absolute scales, one second each way.
std::unique_ptr<engine::Action> start_pulse(engine::Node* node, float first, float second) {
    // An endless action has no end to wait for, so the last step of the reveal sequence starts it
    // as an action of its own. The captured node is the one running that sequence, so the pointer
    // is valid when the call fires.
    return engine::act::call([node, first, second] {
        node->run_action(engine::act::repeat_forever(engine::act::sequence(
            engine::act::scale_to(1.0f, first), engine::act::scale_to(1.0f, second))));
    });
}

}  // namespace

std::unique_ptr<LanguageSelection> LanguageSelection::create() {
    return lumetta::create_layer<LanguageSelection>();
}

std::unique_ptr<engine::Scene> LanguageSelection::scene() {
    return lumetta::create_scene_with<LanguageSelection>();
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    lumetta::set_input_enabled(true);
    read_win_size();
    const float m = mean_scale();
    auto callback = [this](engine::Node* sender) { Button_TouchMethod(sender); };

    // The backdrop takes the touches that land on it, so the menu below
    // stays still while the popup is up.
    auto backdrop_item = engine::MenuItem::create("black_bg.png", "black_bg.png", callback);
    backdrop_item->set_tag(kBackdropTag);
    backdrop_item->set_position(384.0f, 512.0f);
    backdrop_item->set_scale(sx, sy);
    const engine::Size backdrop_size = backdrop_item->content_size();
    // The picture is a child of the backdrop item, so its centre is half the item's own content
    // size, without sx and sy. It starts 500 units to the left and arrives after 1 s.
    const engine::Vec2 centre{backdrop_size.width * 0.5f, backdrop_size.height * 0.5f};
    auto picture = engine::Sprite::create("popup.png");
    picture->set_position(centre.x - 500.0f, centre.y);
    picture->run_action(engine::act::move_to(1.0f, centre));
    backdrop_item->add(std::move(picture));
    auto backdrop_container = engine::Menu::create();
    backdrop = backdrop_container->add_item(std::move(backdrop_item));
    backdrop_menu = add(std::move(backdrop_container), 0);

    auto close_item = engine::MenuItem::create("PopUp_Close.png", "PopUp_Close.png", callback);
    close_item->set_tag(kCloseTag);
    close_item->set_anchor_point({0.5f, 1.0f});
    close_item->set_position(-670.0f * sx, 860.0f * sy);
    close_item->set_scale(m);
    close_item->set_visible(false);
    engine::MenuItem* close_raw = close_item.get();
    // The button travels while hidden and waits one more second, so it appears at 2 s, a second
    // after the language buttons.
    close_item->run_action(engine::act::sequence(
        engine::act::move_to(1.0f, {670.0f * sx, 860.0f * sy}), engine::act::delay(1.0f),
        engine::act::show(), start_pulse(close_raw, 0.9f, 0.8f)));
    auto close_container = engine::Menu::create();
    close_button = close_container->add_item(std::move(close_item));
    close_menu = add(std::move(close_container), 100);

    for (int n = 1; n <= 11; ++n) {
        auto item = engine::MenuItem::create(lumetta::numbered("Language_%d.png", n),
                                             lumetta::numbered("Language_%d.png", n), callback);
        // Image numbers run from 1 and tags from 0. Button 3 shows Language_3.png, carries tag 2
        // and is stored as 3, which selects Language_title_3.png in the main menu.
        item->set_tag(n - 1);
        item->set_scale(m * 0.7f);
        item->set_visible(false);
        engine::MenuItem* raw = item.get();
        item->run_action(engine::act::sequence(engine::act::delay(1.0f), engine::act::show(),
                                               start_pulse(raw, 0.7f, 0.6f)));
        auto container = engine::Menu::create();
        const auto i = static_cast<std::size_t>(n - 1);
        language_buttons[i] = container->add_item(std::move(item));
        language_menus[i] = add(std::move(container), 0);
    }
    for (std::size_t i = 0; i < language_menus.size(); ++i) {
        // The grid places the menus, not the items in them: button 5 uses kGrid[4] and lands at
        // 380 * sx, 570 * sy.
        language_menus[i]->set_position(kGrid[i].x * sx, kGrid[i].y * sy);
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(engine::Node* sender) {
    if (sender == nullptr) return;
    // The backdrop's tag, 1000, matches neither branch below, so a press on it is taken and has no
    // effect.
    const int tag = sender->tag();
    if (tag == kCloseTag) {
        play_effect("click.mp3");
        // Out of sight and out of reach; it stays until the menu goes.
        set_position(564654592.0f, 56456456.0f);
    } else if (tag >= 0 && tag <= 10) {
        // LanguageID keeps the tag counted from 0 and the store gets it plus one. Without a store
        // the choice is not saved, but the menu is still rebuilt.
        lumetta::LanguageID = tag;
        lumetta::set_language = engine::SettingsStore::instance();
        if (lumetta::set_language != nullptr) {
            lumetta::set_language->set_integer(lumetta::kKeyLanguage, lumetta::LanguageID + 1);
            lumetta::set_language->flush();
        }
        lumetta::switch_to(HelloWorld::createScene());
    }
}
