#pragma once
// The hair spa: the girl with dust over her hair, and five tools taken in
// order from the sliding panel: the shampoo bottle (lather on the head), the
// scrub (foam over the hair), the shower (foam off, drops on, dust off), the
// towel (drops off) and the dryer (the timed last stage, after which the
// settings overlay opens its menu).

#include <array>
#include <memory>

#include "scenes/care/CareScene.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class Hair_Spa_Screen_Playarea : public lumetta::CareScene {
public:
    static constexpr int kFoamCount = 30;
    static constexpr int kDropCount = 25;

    static std::unique_ptr<Hair_Spa_Screen_Playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    /// Builds `tool_panel` and its five icons (the argument is unused).
    void TOOL_PANEL(float);

    // ---- the targets on the girl (indices from 1) -----------------------
    engine::Sprite* lather = nullptr;
    engine::Sprite* shampoo_target = nullptr;
    std::array<engine::Sprite*, kFoamCount + 1> soap_mask{};
    std::array<engine::Sprite*, kDropCount + 1> water_drop{};
    engine::Sprite* hair_dust = nullptr;

    // ---- the tools ------------------------------------------------------
    engine::Sprite* shampoo_bottle = nullptr;
    engine::Sprite* shampoo_tip = nullptr;
    engine::Sprite* scrub = nullptr;
    engine::Sprite* scrub_tip = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* shower_tip = nullptr;
    engine::ParticleSystem* shower_spray = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* dryer = nullptr;
    engine::ParticleSystem* dryer_air = nullptr;

    // ---- panel icons ----------------------------------------------------
    engine::Sprite* shampoo_icon = nullptr;
    engine::Sprite* scrub_icon = nullptr;
    engine::Sprite* shower_icon = nullptr;
    engine::Sprite* towel_icon = nullptr;
    engine::Sprite* dryer_icon = nullptr;

protected:
    void on_stage_move(int stage) override;
    bool stage_done(int stage) const override;
    bool put_down_sound_due(int stage) const override;

private:
    void build_layout();
    void build_tools();
    void shampoo_move();
    void scrub_move();
    void shower_move();
    void towel_move();
};
