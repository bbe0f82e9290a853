#pragma once
// What the three care activities (face, hair and nail spa) share: the stage
// counter and the tool in hand, the sliding tool panel, picking a tool up in
// the panel's coordinates, dragging it with its tip target and effect,
// putting it down, the contact test, fades, grows and shrinks, stage
// completion with its sound, star burst, panel slide and input lock, the
// looping tool sounds, the timed last stage and the back key.
//
// A care scene gives one Stage row per stage, in the order they are played:
// the tool's panel icon, the sprites it brings, its record (offsets, parking
// places, sounds, flags) and its steps (what a move does to the targets, when
// the stage is done). Stage numbers are the rows' order. The mechanics live
// here.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameInfo.h"
#include "app/GameLayer.h"
#include "engine/Geometry.h"

namespace engine {
class LayerColor;
class Node;
class ParticleSystem;
class Sprite;
enum class KeyCode : int;
}  // namespace engine
class Setting_Playarea;

namespace lumetta {

class CareScene : public GameLayer {
public:
    /// `tool_using` when no tool is in hand.
    static constexpr int kNoTool = 500;
    /// Where a picked-up icon waits inside the panel (out of sight).
    static constexpr engine::Vec2 kIconAway{2000.0f, 2000.0f};
    /// Seconds from the last tool's first move to the end of the timed stage.
    static constexpr float kTimedStageSeconds = 6.0f;
    /// One panel page (a design width) and the time the panel slides for.
    static constexpr float kPageWidth = lumetta::kDesignSize.width;
    static constexpr float kSlideSeconds = 1.0f;

    /// Where a sprite goes: left where it is, at a point, or at an offset from
    /// the in-hand sprite's (new) position. Points are raw scene coordinates.
    struct Place {
        enum class Kind : std::uint8_t { Keep, At, FromTool };
        Kind kind = Kind::Keep;
        engine::Vec2 point{};

        static constexpr Place keep() { return {}; }
        static constexpr Place at(float x, float y) { return {Kind::At, {x, y}}; }
        static constexpr Place at(engine::Vec2 p) { return {Kind::At, p}; }
        static constexpr Place offset(float dx, float dy) { return {Kind::FromTool, {dx, dy}}; }
        static constexpr Place offset(engine::Vec2 d) { return {Kind::FromTool, d}; }
    };

    /// Where the tool's sprites and its panel icon go when it leaves the hand.
    struct Parking {
        Place in_hand{};
        Place tip{};
        Place effect{};
        /// How much lower than its home the icon comes back (0: at home).
        float icon_drop = 0.0f;
    };

    /// Stage completion (the common sequence, with the stage's variations).
    struct Completion {
        Parking park{};
        const char* sound = nullptr;  // done sound, played once (null: none)
        bool stop_sounds = true;      // stop all effects before the done sound
        bool star_burst = true;       // complition_particle()
        bool slide = false;           // panel slides one page left
        bool lock = true;             // input off for touch_lock_time
        bool full_screen_ad = false;  // the host's full-screen advertisement
        bool taps_settings = false;   // the overlay's settings button, as a tap would
                                      // (its menu opens, or closes if it was open)
    };

    /// Putting the tool down (touch ended while its stage is current).
    struct PutDown {
        Parking park{};
        bool stop_sounds = true;
        bool stays_selected = false;  // tool_using is left unchanged
        const char* sound = nullptr;  // played once when the stage's put-down sound is due
    };

    /// One stage's tool: its record, and the nodes built from its Stage row.
    struct Tool {
        engine::Node* icon = nullptr;     // panel icon, hidden at kIconAway while in hand
        engine::Node* pickup = nullptr;   // pick-up box in the panel (null: the icon)
        engine::Node* in_hand = nullptr;  // scene child, follows the finger
        engine::Node* tip = nullptr;      // tip target (null: the in-hand box acts)
        engine::Node* effect = nullptr;   // particle effect following the tool
        engine::Vec2 home{};              // the icon's home in tool_panel
        Place tip_at_pickup{};
        Place tip_on_move{};
        Place effect_at_pickup{};
        Place effect_on_move{};
        bool arms_loop_sound = false;      // pick-up sets loop_sound_armed = 1
        const char* loop_sound = nullptr;  // looped tool sound (null: none)
        bool loop_on_first_move = false;   // else the stage's move step calls start_loop_sound()
        bool loop_stops_others = true;     // stop all effects before starting the loop
        bool timed_end = false;            // every move requests tool_7_complitions (6.0 s)
        Completion done{};
        PutDown down{};

        /// The box that touches targets: the tip target, or the in-hand sprite.
        engine::Node* active() const { return tip != nullptr ? tip : in_hand; }
        engine::Node* pickup_box() const { return pickup != nullptr ? pickup : icon; }
        /// Where the icon goes when the tool leaves the hand by `parking`.
        engine::Vec2 icon_return(const Parking& parking) const {
            return {home.x, home.y - parking.icon_drop};
        }
    };

    /// The image of every tip target (an invisible star).
    static constexpr const char* kTipImage = "1471709227_Star Red.png";

    /// A sprite of the panel: its image and its home in tool_panel's own
    /// coordinates, at scale (sx, sy). `into`, when given, is the scene
    /// member that names it.
    struct PanelSprite {
        const char* image = nullptr;  // null: none
        engine::Vec2 at{};
        engine::Sprite** into = nullptr;
    };

    /// The sprite that follows the finger, built at the design point `at`
    /// (its parking place) at scale (sx, sy).
    struct HandSprite {
        const char* image = nullptr;
        engine::Vec2 at{};
        int z = 0;
        float rotation = 0.0f;
        engine::Sprite** into = nullptr;
    };

    /// The tip target: an invisible kTipImage at scale (sx, sy) x `scale`.
    struct TipTarget {
        engine::Vec2 at{};
        float scale = 1.0f;
        int z = 0;
        engine::Sprite** into = nullptr;
    };

    /// The particle effect that follows the tool, at scale (sx, sy).
    struct ToolEffect {
        const char* file = nullptr;  // null: none
        engine::Vec2 at{};
        int z = 0;
        engine::ParticleSystem** into = nullptr;
    };

    /// One stage, as one row: the tool's panel icon, the sprites it brings
    /// into the scene (tip target, in-hand sprite, effect, built in that
    /// order), its record and its steps. Steps left empty do nothing.
    struct Stage {
        /// The tool in the game's words; the layout places the tool's
        /// sprites in the drawing order by this name.
        std::string_view name{};
        /// A panel sprite built just before the icon, under it (a plate).
        PanelSprite stand{};
        bool picked_up_from_stand = false;  // the stand is the pick-up box
        PanelSprite icon{};
        HandSprite in_hand{};
        std::optional<TipTarget> tip{};
        ToolEffect effect{};
        Tool tool{};
        /// After the standard pick-up (icon away, in-hand at the pick-up box).
        std::function<void()> on_pick_up{};
        /// The stage's contact tests, after the tool, tip and effect followed
        /// the finger and the first-move loop sound started. May call
        /// complete_stage().
        std::function<void()> on_move{};
        /// End condition, tested after on_move while the tool is still in
        /// hand and the stage current; true completes the stage.
        std::function<bool()> done_when{};
        /// Whether the put-down sound plays (empty: done_when).
        std::function<bool()> put_down_sound_when{};
        /// After the standard completion (timers, ...).
        std::function<void()> on_done{};
    };

    CareScene();
    ~CareScene() override;

    // ---- state every care scene has (public for the tests' eyes) --------
    int tool_needto_use = 1;
    int tool_using = 0;
    int loop_sound_armed = 1;
    unsigned loop_sound_id = 0;
    float touch_lock_time = 1.0f;
    engine::LayerColor* tool_panel = nullptr;
    engine::ParticleSystem* last_star_burst = nullptr;
    ::Setting_Playarea* settings_overlay = nullptr;

    /// Number of stages (tools); tool_needto_use = stage_count() + 1 when done.
    int stage_count() const { return static_cast<int>(stages_.size()) - 1; }
    /// The tool of stage 1..stage_count().
    const Tool& tool(int stage) const { return stages_.at(static_cast<std::size_t>(stage)).tool; }
    /// The name of stage 1..stage_count()'s tool.
    std::string_view stage_name(int stage) const {
        return stages_.at(static_cast<std::size_t>(stage)).name;
    }
    /// True while the current stage's tool is in hand.
    bool tool_in_hand() const { return tool_using == tool_needto_use && current_tool() != nullptr; }

    // ---- timer callbacks and effects ------------------------------------
    /// Input dispatch back on (the input lock's one-shot callback).
    void settouchenable_true(float);
    /// The completion star burst: "Particle_sound.mp3" and an
    /// "attrection_star.plist" effect at the window centre, z 0.
    void complition_particle();
    /// Ends the timed last stage with its Completion record.
    void tool_7_complitions(float);

    /// Back key: the activity hub, at once.
    void on_key_released(engine::KeyCode key) override;

    /// The build step of every care scene: begin_care_build, the scene's
    /// add_stage rows (define_stages), its layout (build_layout, which may
    /// place tools' sprites with build_tool_sprites),
    /// build_remaining_tool_sprites, its TOOL_PANEL (make_tool_panel and
    /// add_stage_icons), end_care_build with the scene's overlay slot.
    bool init() override;

    /// Builds `tool_panel` and every stage's icon (the argument is unused).
    virtual void TOOL_PANEL(float) = 0;

protected:
    // ---- building -------------------------------------------------------
    /// The scene's stage rows, in the order they are played.
    virtual void define_stages() = 0;
    /// The scene's own layout.
    virtual void build_layout() = 0;
    /// The global slot that holds the scene's settings overlay.
    virtual ::Setting_Playarea*& overlay_slot() = 0;

    /// The layer, input on, back key on, touch_lock_time, stage 1, window
    /// size and design factors. False if the layer fails.
    bool begin_care_build();
    /// The next stage's row (the first call is stage 1). Its sprites are
    /// built later, by build_tool_sprites or build_remaining_tool_sprites,
    /// its icons by add_stage_icons.
    void add_stage(Stage stage);
    /// Builds the sprites of the named stages' tools here, in this order, so
    /// that they draw over what the layout built before them.
    void build_tool_sprites(std::initializer_list<std::string_view> names);
    /// Builds, in stage order, the sprites of every tool the layout did not
    /// place: they draw over the whole layout.
    void build_remaining_tool_sprites();
    /// Creates the transparent `tool_panel` (6 x SX wide, height / 300) at
    /// the raw point (0, 10), added at z.
    engine::LayerColor* make_tool_panel(int z);
    /// Every stage's stand and icon, in stage order, as children of
    /// tool_panel.
    void add_stage_icons();
    /// The two "Bottom-Penall.png" strips behind the panel, scale (sx, sy),
    /// z 0: the lower one anchored at its bottom edge at design (384,
    /// `lower_y`), the upper one centred at design (384, 140.637901).
    void add_panel_backdrops(float lower_y);
    /// The settings overlay (stored in `global_slot`, z 5), the touch
    /// listener and the key listeners.
    void end_care_build(::Setting_Playarea*& global_slot);

    /// Where every care scene's showers wait (far below the screen).
    static constexpr engine::Vec2 kShowerPark{414.948761f, -2000.0f};
    /// A shower: "Shower.png" in hand, its tip and its
    /// "shower_particle.plist" spray (z 500), all waiting at first where
    /// the row says and parked at kShowerPark when done or put down, the
    /// "shower.mp3" loop armed at each pick-up, "cool.mp3" when done. The
    /// scene's own side:
    struct ShowerRow {
        const char* name = "shower";
        engine::Vec2 icon_at{};
        engine::Sprite** icon_into = nullptr;
        engine::Vec2 in_hand_at = kShowerPark;
        engine::Sprite** into = nullptr;
        engine::Vec2 tip_at = kShowerPark;
        float tip_scale = 0.8f;
        int tip_z = 0;
        engine::Sprite** tip_into = nullptr;
        engine::ParticleSystem** spray_into = nullptr;
        engine::Vec2 tip_at_pickup{-80.0f, 70.0f};
        engine::Vec2 tip_on_move{-80.0f, 70.0f};
        engine::Vec2 spray_at_pickup{};
        engine::Vec2 spray_on_move{};
        bool loop_on_first_move = true;
        engine::Vec2 spray_parked_when_done = kShowerPark;
        engine::Vec2 spray_parked_when_put_down = kShowerPark;
        bool slide_when_done = false;
        /// Putting it down plays "cool.mp3" when this holds (never if empty).
        std::function<bool()> put_down_sound_when{};
        std::function<void()> on_move{};
        std::function<bool()> done_when{};
        std::function<void()> on_done{};
    };
    Stage shower_row(ShowerRow own);

    // ---- mechanics the steps use ----------------------------------------
    /// The current stage's tool, or null after the last stage.
    const Tool* current_tool() const;
    /// Completes the current stage with its Completion record.
    void complete_stage();
    /// Makes the next stage current (a stage that ends in a timer).
    void advance_stage() { ++tool_needto_use; }
    /// Input off now, back on via settouchenable_true after `seconds`.
    void lock_touch(float seconds);
    /// Slides tool_panel one page left (move-by (-kPageWidth, 0), kSlideSeconds, back-in-out).
    void slide_panel();
    /// Starts the current tool's loop sound if armed.
    void start_loop_sound();
    /// Stops every sound effect, looped or not.
    void stop_all_sounds();

    /// Scene-space bounding box (position, anchor, scale, rotation).
    engine::Rect scene_box(const engine::Node* node) const;
    /// Boxes overlap, touching edges included.
    bool touches(const engine::Node* a, const engine::Node* b) const;
    /// The current tool's active box touches `target`.
    bool tool_touches(const engine::Node* target) const;

    /// Fade in by 3; at 240 or more: 255 and all sounds stopped. True when
    /// this call reached 255.
    bool fade_in(engine::Node* target);
    /// What a fade-out does besides setting 0 when it reaches its floor.
    enum class OnFadedOut : std::uint8_t { Nothing, StopSounds, StopSoundsAndHide };
    /// Fade out by `step` if not 0; at `floor` or below: 0, then `at_zero`
    /// (all sounds stopped; the target hidden too). True when this call
    /// reached 0.
    bool fade_out(engine::Node* target, int step, int floor, OnFadedOut at_zero);
    /// Scale-to the mean design scale / to 0 over `seconds`; instant: 0 now.
    /// A grow (shrink) still running on the target is not restarted, so a
    /// steady rub ends the change in its own time instead of creeping
    /// towards its end for as long as the rub lasts.
    void grow(engine::Node* target, float seconds);
    static void shrink(engine::Node* target, float seconds);
    static void pluck(engine::Node* target);
    /// Both scales exactly `value`.
    static bool at_scale(const engine::Node* node, float value);
    /// A scene's array of targets on the character, indexed from 1 (index 0
    /// unused).
    using Targets = std::span<engine::Sprite* const>;
    /// Grows (shrinks) over `seconds` every target whose box touches `by`'s.
    void grow_touched(const engine::Node* by, Targets targets, float seconds);
    void shrink_touched(const engine::Node* by, Targets targets, float seconds);
    /// The shower's rinse: every foam `by` touches shrinks over `seconds`
    /// and the drop of the same number, where there is one, grows.
    void wash_foam_off(const engine::Node* by, Targets foam, Targets drops, float seconds);

    /// Every target of targets[1..] at scale exactly `value`.
    static bool all_at(Targets targets, float value) {
        for (std::size_t i = 1; i < targets.size(); ++i)
            if (!at_scale(targets[i], value)) return false;
        return true;
    }
    /// Every node of nodes[first..last] at scale exactly `value`.
    template <class Array>
    static bool all_at_scale(const Array& nodes, std::size_t first, std::size_t last, float value) {
        for (std::size_t i = first; i <= last; ++i)
            if (!at_scale(nodes[i], value)) return false;
        return true;
    }

    /// A particle effect from `file` at the raw point `at`, scale (sx, sy),
    /// added to the scene at z. The description is read once per scene, so
    /// effects made during drags cost no file access. With `remove_when_done`
    /// a finite effect leaves the scene once its last particle is gone.
    engine::ParticleSystem* spawn_particle(const std::string& file, engine::Vec2 at, int z = 0,
                                           bool remove_when_done = false);
    /// The same, but nothing is made (null) when the description cannot be
    /// loaded; a file that failed once is not tried again in this scene.
    engine::ParticleSystem* spawn_particle_if_found(const std::string& file, engine::Vec2 at,
                                                    int z = 0);

    /// Puts `node` at `place` (relative places from `tool_pos`).
    static void put(engine::Node* node, const Place& place, engine::Vec2 tool_pos);
    /// Parks a tool's sprites and puts its icon home.
    static void park(const Tool& tool, const Parking& parking);

    // The touch handlers of every care scene.
    void on_touch_began(engine::Vec2 point) override;
    void on_touch_moved(engine::Vec2 point) override;
    void on_touch_ended(engine::Vec2 point) override;

private:
    /// After an input lock: a tool still in hand whose finger was lifted
    /// during the lock (that lift reached nothing) is put down now, as the
    /// lift would have done. A tool its stage has taken out of the hand (a
    /// slice laid on an eye, a bottle let go on the head: `tool_using` no
    /// longer names it) is left where the stage put it.
    void put_down_stranded_tool();
    /// Picked up by a touch whose lift has not reached the scene yet.
    bool held_ = false;
    /// The overlay in this scene's global slot: its settings button, tapped.
    void tap_settings_button();

    /// A new effect from `file`, its description read once per scene (null
    /// for a file that cannot be loaded when `skip_if_missing`, else an
    /// empty effect that emits nothing).
    std::unique_ptr<engine::ParticleSystem> make_effect(const std::string& file,
                                                        bool skip_if_missing);
    engine::ParticleSystem* place_effect(std::unique_ptr<engine::ParticleSystem> effect,
                                         engine::Vec2 at, int z, bool remove_when_done);

    /// The stage's row, or null outside 1..stage_count().
    const Stage* stage_row(int stage) const;
    /// Whether the put-down sound of the current stage plays now.
    static bool put_down_sound_due(const Stage& row);
    /// Builds the sprites of `stage`'s tool (once).
    void build_tool_of(std::size_t stage);

    /// The rows, stages_[1..stage_count()] (index 0 stays empty), and which
    /// have their sprites built.
    std::vector<Stage> stages_ = std::vector<Stage>(1);
    std::vector<bool> sprites_built_ = std::vector<bool>(1, false);

    ::Setting_Playarea** overlay_slot_ = nullptr;
    /// The looped tool sounds started here and not stopped since: they stop
    /// when the scene goes, whichever way the player leaves it.
    std::vector<unsigned> loops_playing_;
    struct CachedEffect;
    std::vector<std::unique_ptr<CachedEffect>> effect_cache_;
};

}  // namespace lumetta
