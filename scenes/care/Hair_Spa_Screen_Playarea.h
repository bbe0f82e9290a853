#pragma once
// The hair spa: the girl with dust over her hair, and five tools taken in
// order from the sliding panel: the shampoo bottle (lather on the head), the
// scrub (foam over the hair), the shower (foam off, drops on, dust off), the
// towel (drops off) and the dryer (the timed last stage, after which the
// settings overlay opens its menu).

#include <array>
#include <memory>

#include "scenes/care/WashingSpa.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class Hair_Spa_Screen_Playarea : public lumetta::WashingSpa {
public:
    static constexpr int kFoamCount = 30;
    static constexpr int kDropCount = 25;

    static std::unique_ptr<Hair_Spa_Screen_Playarea> create();
    static std::unique_ptr<engine::Scene> createScene();

    /// Builds `tool_panel` and every stage's icon (the argument is unused).
    void TOOL_PANEL(float) override;

    // ---- the targets on the girl (indices from 1) -----------------------
    engine::Sprite* lather = nullptr;
    engine::Sprite* shampoo_target = nullptr;
    std::array<engine::Sprite*, kFoamCount + 1> soap_mask{};
    std::array<engine::Sprite*, kDropCount + 1> water_drop{};
    engine::Sprite* hair_dust = nullptr;

    // ---- the dryer (the washing tools and their icons: WashingSpa) -------
    engine::Sprite* dryer = nullptr;
    engine::ParticleSystem* dryer_air = nullptr;
    engine::Sprite* dryer_icon = nullptr;

private:
    void define_stages() override;
    void build_layout() override;
    ::Setting_Playarea*& overlay_slot() override;
    void shampoo_move();
    void shower_move();
};
