#pragma once
// The nail spa: the girl's two hands from above, dirt on the backs, dust on
// every fingertip and ten long nails, and six tools taken in order from the
// sliding panel: shampoo, scrub, shower, towel, dust remover and nail
// cutter. When the last nail is cut the settings overlay opens its menu.
//
// Fingers are numbered 1 to 5 on the left hand (5 the thumb) and 6 to 10 on
// the right hand (10 the thumb).

#include <array>
#include <memory>

#include "scenes/care/WashingSpa.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class Nail_Spa_Playarea : public lumetta::WashingSpa {
public:
    static constexpr int kFingerCount = 10;
    static constexpr int kFoamCount = 40;
    static constexpr int kDropCount = 25;
    /// Where a cut long nail goes (raw), out of reach of the cutter.
    static constexpr float kCutAwayX = 2000.0f;
    static constexpr float kCutAwayY = 2000.0f;

    static std::unique_ptr<Nail_Spa_Playarea> create();
    static std::unique_ptr<engine::Scene> createScene();

    /// Builds `tool_panel` and every stage's icon (the argument is unused).
    void TOOL_PANEL(float) override;

    /// One-shot timer callbacks: the sparkle over a fingertip just cleaned
    /// and over a nail just cut. Each locks input for 1.0 s, plays
    /// "pretty.mp3" and shows its effect (skipped when its file is missing).
    /// Each comes 0.1 s after a fingertip was cleaned or a nail cut, the cut
    /// that finishes the spa too.
    void naildurt_particle(float);
    void nail_cutparticle(float);

    // ---- sparkle points (design points truncated to integers) -----------
    int dust_spark_x = 0;
    int dust_spark_y = 0;
    int cut_spark_x = 0;
    int cut_spark_y = 0;

    // ---- the hands (fingers and arrays indexed from 1) --------------------
    engine::Sprite* hands = nullptr;
    engine::Sprite* left_hand_dirt = nullptr;
    engine::Sprite* right_hand_dirt = nullptr;
    std::array<engine::Sprite*, kFingerCount + 1> finger_nail{};
    std::array<engine::Sprite*, kFingerCount + 1> cut_nail{};
    std::array<engine::Sprite*, kFingerCount + 1> finger_dust{};
    engine::Sprite* left_lather = nullptr;
    engine::Sprite* right_lather = nullptr;
    engine::Sprite* left_hand_target = nullptr;
    engine::Sprite* right_hand_target = nullptr;
    std::array<engine::Sprite*, kFoamCount + 1> soap_mask{};
    std::array<engine::Sprite*, kDropCount + 1> water_drop{};

    // ---- the dust remover and the nail cutter (the washing tools and
    // their icons: WashingSpa) ---------------------------------------------
    engine::Sprite* dust_remover = nullptr;
    engine::Sprite* dust_remover_tip = nullptr;
    engine::Sprite* nail_cutter = nullptr;
    engine::Sprite* nail_cutter_tip = nullptr;
    engine::Sprite* dust_remover_icon = nullptr;
    engine::Sprite* nail_cutter_icon = nullptr;

private:
    void define_stages() override;
    void build_layout() override;
    ::Setting_Playarea*& overlay_slot() override;
    void shampoo_move();
    void shower_move();
    void dust_remover_move();
    void nail_cutter_move();
    void sparkle(const char* effect_file, int x, int y);
    bool all_nails_cut() const;

    /// Fingertips the dust remover has wiped: only the first wipe of each
    /// sparkles (and locks input).
    std::array<bool, kFingerCount + 1> dust_wiped_{};
};
