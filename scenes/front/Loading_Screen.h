#pragma once
// The first screen of every run: an animated outdoor title scene that gives
// way to the main menu after 10 s. Only the back key answers (exit dialog).

#include <memory>

#include "app/GameLayer.h"

class Loading_Screen : public lumetta::GameLayer {
public:
    static std::unique_ptr<Loading_Screen> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    void on_key_released(engine::KeyCode key) override;

    /// One-shot timer callback: on to the main menu.
    void Replace_scene(float);

    /// Seconds from building to the main menu.
    static constexpr float kDuration = 10.0f;

private:
    engine::Sprite* background_ = nullptr;
    engine::Sprite* clouds_[3] = {};
    engine::Sprite* trees_[3] = {};
    engine::Sprite* birds_[3] = {};
    engine::Sprite* title_ = nullptr;
    engine::Sprite* loading_ = nullptr;
    engine::Sprite* boy_ = nullptr;
    engine::Sprite* girl_ = nullptr;
};
