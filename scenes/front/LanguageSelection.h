#pragma once
// The language popup over the main menu: eleven language buttons and a close
// button. A choice is stored under "set_language" and rebuilds the menu.

#include <array>
#include <memory>

#include "app/GameLayer.h"
#include "engine/Menu.h"

class LanguageSelection : public lumetta::GameLayer {
public:
    static std::unique_ptr<LanguageSelection> create();
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    /// The callback of every button of the popup, told apart by tag:
    /// 0..10 language button tag + 1, 420 close, 1000 the backdrop.
    void Button_TouchMethod(engine::Node* sender);

    static constexpr int kCloseTag = 420;
    static constexpr int kBackdropTag = 1000;

    engine::MenuItem* backdrop = nullptr;
    engine::Menu* backdrop_menu = nullptr;
    engine::MenuItem* close_button = nullptr;
    engine::Menu* close_menu = nullptr;
    std::array<engine::MenuItem*, 11> language_buttons{};
    std::array<engine::Menu*, 11> language_menus{};
};
