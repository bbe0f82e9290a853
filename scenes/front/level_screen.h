#pragma once
// The activity hub: six tiles that open the activities 1 s after a tap (with
// a burst after 0.1 s), a video button, a home button and a coming-soon sign.
// Tapping the dress-up tile passes the makeup on, the photo-view tile the
// clothing.

#include <array>
#include <memory>

#include "app/GameLayer.h"

class level_screen : public lumetta::GameLayer {
public:
    static std::unique_ptr<level_screen> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    void on_key_released(engine::KeyCode key) override;

    // One-shot timer callbacks.
    void set_touch_enable(float);
    void particle(float);
    void spa_replace(float);
    void hair_replace(float);
    void nail_replace(float);
    void makeup_replace(float);
    void dress_replace(float);
    void photoview_replace(float);

    /// Burst of the last tile tapped: 1 ring, 2 dress, 3 and 4 blue stars.
    int particle_kind = 0;
    /// The last burst shown (null before the first).
    engine::ParticleSystem* last_particle = nullptr;

protected:
    void on_touch_began(engine::Vec2 point) override;

private:
    /// One tile of the hub: its sprite, the burst it asks for, what it passes
    /// on before its sound (null: nothing), and the one-shot callback that
    /// opens its activity 1 s after the tap.
    struct Tile {
        engine::Sprite* level_screen::*sprite = nullptr;
        int particle_kind = 0;
        void (*pass_on)() = nullptr;
        const char* callback = nullptr;
        void (level_screen::*open)(float) = nullptr;
        void (*preload)() = nullptr;  // the activity's images, decoded during the second
    };
    /// The tiles, in the order a touch tests them.
    static const std::array<Tile, 6> kTiles;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* hair_tile_ = nullptr;
    engine::Sprite* spa_tile_ = nullptr;
    engine::Sprite* makeup_tile_ = nullptr;
    engine::Sprite* nail_tile_ = nullptr;
    engine::Sprite* dress_tile_ = nullptr;
    engine::Sprite* photo_tile_ = nullptr;
    engine::Sprite* coming_soon_ = nullptr;
    engine::Sprite* video_button_ = nullptr;
    engine::Sprite* home_button_ = nullptr;
};
