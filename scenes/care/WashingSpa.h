#pragma once
// What the hair spa and the nail spa share: the four tools that wash the
// girl, the shampoo bottle, the scrub, the shower and the towel. Each is
// defined once here (its icon, sprites, parking places, sounds and what it
// does wherever that is the same); each spa gives its own values and steps
// and adds the stage rows in its own order.

#include <functional>
#include <vector>

#include "scenes/care/CareScene.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace lumetta {

class WashingSpa : public CareScene {
public:
    // ---- the shared tools and their panel icons -------------------------
    engine::Sprite* shampoo_bottle = nullptr;
    engine::Sprite* shampoo_tip = nullptr;
    engine::Sprite* scrub = nullptr;
    engine::Sprite* scrub_tip = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* shower_tip = nullptr;
    engine::ParticleSystem* shower_spray = nullptr;
    engine::Sprite* towel = nullptr;

    engine::Sprite* shampoo_icon = nullptr;
    engine::Sprite* scrub_icon = nullptr;
    engine::Sprite* shower_icon = nullptr;
    engine::Sprite* towel_icon = nullptr;

protected:
    /// Parking places (raw scene points, far below the screen).
    static constexpr engine::Vec2 kBottlePark{154.376724f, -2000.0f};
    static constexpr engine::Vec2 kSprayAway{2000.0f, -2000.0f};
    /// The bottle's tilt once it pours.
    static constexpr float kBottlePourAngle = 60.0f;
    /// Durations of the gradual changes.
    static constexpr float kLatherGrowSeconds = 0.5f;
    static constexpr float kScrubSeconds = 1.0f;
    static constexpr float kShowerSeconds = 0.5f;
    static constexpr float kTowelSeconds = 0.5f;

    /// The spa's own side of the shampoo bottle: where it pours and when
    /// putting it down plays its done sound.
    struct BottleValues {
        int tip_z = 0;
        std::function<void()> on_move{};
        std::function<bool()> put_down_sound_when{};
    };
    /// The spa's own side of the scrub: the lathers its tip wipes away and
    /// the foam (indexed from 1) its own box grows; done when all the foam
    /// is full.
    struct ScrubValues {
        int tip_z = 0;
        std::vector<engine::Sprite**> lathers{};
        Targets foam{};
    };
    /// The spa's own side of the shower (the care scenes' shower row, its
    /// icon on the panel's second page): its spray's offsets and parking,
    /// when its loop starts, what it washes and when it is done. Putting it
    /// down plays its done sound once all the foam (indexed from 1) is gone.
    struct ShowerValues {
        int tip_z = 0;
        engine::Vec2 spray_at_pickup{};
        engine::Vec2 spray_on_move{};
        bool loop_on_first_move = true;
        engine::Vec2 spray_parked_when_done{};
        engine::Vec2 spray_parked_when_put_down{};
        Targets foam{};
        std::function<void()> on_move{};
        std::function<bool()> done_when{};
    };
    /// The spa's own side of the towel: its z and the drops (indexed from 1)
    /// it dries; done when all are gone.
    struct TowelValues {
        int z = 0;
        Targets drops{};
    };

    Stage shampoo_bottle_stage(BottleValues own);
    Stage scrub_stage(ScrubValues own);
    Stage shower_stage(ShowerValues own);
    Stage towel_stage(TowelValues own);

    /// The bottle snaps to `at` and tilts to its pouring angle over 0.5 s.
    void pour_at(engine::Vec2 at);
};

}  // namespace lumetta
