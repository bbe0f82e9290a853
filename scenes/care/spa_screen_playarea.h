#pragma once
// The face spa: eleven tools in a fixed order over the girl's face (applier,
// shower, eye dark part remover, tweezers, pimple remover, pimple dot
// remover, cream applier, second shower, two cucumber slices, steamer).

#include <array>
#include <memory>

#include "scenes/care/CareScene.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class spa_screen_playarea : public lumetta::CareScene {
public:
    static std::unique_ptr<spa_screen_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();

    /// Builds tool_panel and its thirteen sprites: each stage's icon, the
    /// plate under the pimple dot remover and the one under the cucumber
    /// slices (the argument is unused).
    void TOOL_PANEL(float) override;

    // One-shot timer callbacks.
    /// Shrinks the five water drops away over 1.0 s.
    void water_drop_finish(float);
    /// After the left slice is on its eye: the right slice's stage, its icon
    /// pulsing.
    void cucumber_method(float);
    /// After the right slice: the steamer's stage, slices gone, the panel
    /// slides to the steamer.
    void cucumber_method2(float);

    // Targets on the face (arrays indexed from 1).
    engine::Sprite* dirt_mask = nullptr;
    engine::Sprite* face_mask = nullptr;
    engine::Sprite* cream_mask = nullptr;
    std::array<engine::Sprite*, 7> brow_hair{};
    std::array<engine::Sprite*, 7> pimple{};
    std::array<engine::Sprite*, 7> pimple_red{};
    engine::Sprite* left_dark_part = nullptr;
    engine::Sprite* right_dark_part = nullptr;
    std::array<engine::Sprite*, 6> water_drop{};
    engine::Sprite* left_eye_cucumber = nullptr;
    engine::Sprite* right_eye_cucumber = nullptr;

    // Tools in hand, their tip targets and effects.
    engine::Sprite* applier = nullptr;
    engine::Sprite* applier_tip = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* shower_tip = nullptr;
    engine::ParticleSystem* shower_spray = nullptr;
    engine::Sprite* dark_remover = nullptr;
    engine::Sprite* dark_remover_tip = nullptr;
    engine::Sprite* pimple_remover = nullptr;
    engine::Sprite* pimple_remover_tip = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* tweezers_tip = nullptr;
    engine::Sprite* dot_remover = nullptr;
    engine::Sprite* dot_remover_tip = nullptr;
    engine::Sprite* cream_applier = nullptr;
    engine::Sprite* cream_applier_tip = nullptr;
    engine::Sprite* shower2 = nullptr;
    engine::Sprite* shower2_tip = nullptr;
    engine::ParticleSystem* shower2_spray = nullptr;
    engine::Sprite* steamer = nullptr;
    engine::ParticleSystem* steam = nullptr;
    engine::Sprite* left_cucumber = nullptr;
    engine::Sprite* right_cucumber = nullptr;

private:
    void define_stages() override;
    void build_layout() override;
    ::Setting_Playarea*& overlay_slot() override;
    /// While the tool touches `mask`: its loop sound starts if armed and the
    /// mask fades in.
    void put_mask_on(engine::Sprite* mask);
    /// The first of spots[1..] the tool touches, if any: all sounds stop and
    /// it shrinks away over 1.0 s.
    void shrink_first_touched(Targets spots);
    void place_slice(engine::Sprite* slice, engine::Sprite* on_eye);
};
