#pragma once
// The two settings overlays: a settings button that slides a row of four
// buttons out and back. Baby_setting_panel sits on the main menu,
// Setting_Playarea on every activity.

#include <array>
#include <memory>

#include "app/GameLayer.h"
#include "engine/Menu.h"

namespace lumetta {

/// What both overlays share; they differ only in their buttons' table.
class SettingsPanelBase : public GameLayer {
public:
    /// The tap callback of every button; the sender's tag picks the action.
    /// Other scenes call it with `settings_button` to open or close the row
    /// exactly as a tap would.
    void panel_clicked(engine::Node* sender);
    /// Switch all five button containers off / on (the argument is unused).
    void panel_desable(float);
    void panel_enable(float);

    int button_count = 5;
    int slide_direction = 3;  // 1 down, 2 up, 3 right, 4 left
    bool panel_open = false;
    engine::MenuItem* settings_button = nullptr;
    engine::MenuItem* second_button = nullptr;
    engine::MenuItem* sound_button = nullptr;
    engine::MenuItem* share_button = nullptr;
    engine::MenuItem* more_button = nullptr;
    /// Containers of the settings, second, sound, share and more buttons, 1..5.
    std::array<engine::Menu*, 6> button_menus{};

protected:
    /// Per-overlay parts of the table.
    struct Layout {
        const char* second_image;
        float x, y;
        int slide_direction;
    };
    bool build(const Layout& layout);
    virtual void on_second_button(engine::MenuItem* button) = 0;
    virtual void on_sound_button(engine::MenuItem* button) = 0;
    virtual void on_share_button(engine::MenuItem* button) = 0;
    virtual void on_more_button(engine::MenuItem* button) = 0;
    void slide();
    /// Hook for what the settings button does besides the slide.
    virtual void on_slide(bool opening);
    void toggle_sound();
};

}  // namespace lumetta

class Baby_setting_panel : public lumetta::SettingsPanelBase {
public:
    static std::unique_ptr<Baby_setting_panel> create();
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

protected:
    void on_second_button(engine::MenuItem* button) override;
    void on_sound_button(engine::MenuItem* button) override;
    void on_share_button(engine::MenuItem* button) override;
    void on_more_button(engine::MenuItem* button) override;
};

class Setting_Playarea : public lumetta::SettingsPanelBase {
public:
    static std::unique_ptr<Setting_Playarea> create();
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;
    /// One-shot timer callback: back to the activity hub.
    void goto_levelScreen(float);

protected:
    void on_slide(bool opening) override;
    void on_second_button(engine::MenuItem* button) override;
    void on_sound_button(engine::MenuItem* button) override;
    void on_share_button(engine::MenuItem* button) override;
    void on_more_button(engine::MenuItem* button) override;
};
