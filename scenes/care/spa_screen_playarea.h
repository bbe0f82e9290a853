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
    bool init() override;

    /// Builds tool_panel and its thirteen icons (the argument is unused).
    void TOOL_PANEL(float);

    // One-shot timer callbacks.
    /// Shrinks the five water drops away over 1.0 s.
    void water_drop_finish(float);
    /// After the left slice is on its eye: stage 10, right slice pulses.
    void cucumber_method(float);
    /// After the right slice: stage 11, slices gone, slide to the steamer.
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

    /// The thirteen panel sprites in their creation order (1..13): applier,
    /// shower, dark part remover, tweezers, pimple remover, plate, dot
    /// remover on the plate, cream, second shower, cucumber plate, left
    /// slice, right slice, steamer.
    std::array<engine::Sprite*, 14> panel_icon{};

protected:
    void on_stage_picked_up(int stage) override;
    void on_stage_move(int stage) override;
    bool stage_done(int stage) const override;
    void on_stage_completed(int stage) override;

private:
    void build_layout();
    void define_tools();
    void place_slice(engine::Sprite* slice, engine::Sprite* on_eye);
};
