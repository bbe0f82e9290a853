#pragma once
// The main menu: the title in the chosen or the device's language, the
// character, the play button (to the hub), the video and language buttons
// and the main menu's settings panel.

#include <memory>
#include <string>

#include "app/GameLayer.h"

class HelloWorld : public lumetta::GameLayer {
public:
    static std::unique_ptr<HelloWorld> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    void on_key_released(engine::KeyCode key) override;

    // One-shot timer callbacks.
    void set_touch_enable(float);
    void set_keypad_enable(float);

    /// Number of the title image ("Language_title_%d.png") for a stored
    /// language (1..11 wins) or, without one, for the device's ISO 639-1 code.
    static int title_number(int stored_language, const std::string& device_language);

protected:
    void on_touch_began(engine::Vec2 point) override;

private:
    /// Creates the title from "Language_title_%d.png" with `n`; null when the
    /// image cannot be loaded.
    engine::Sprite* lockopen(int n);

    engine::Sprite* background_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* play_button_ = nullptr;
    engine::Sprite* video_button_ = nullptr;
    engine::Sprite* language_button_ = nullptr;
};
