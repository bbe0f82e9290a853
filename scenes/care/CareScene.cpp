/*
 * Runs a scene in which the player works through a row of tools in order, from a table of stages
 * filled in before any sprite is built. tool_needto_use is the index of the current row and
 * tool_using says whether that row's tool has been picked up; the touch handlers read both and
 * take positions, sounds and tests from the row. A touch on the panel picks the tool up, moves
 * drag it and run the row's contact tests, and release parks it. When a row's test or timer
 * reports it finished, complete_stage parks the tool, raises the index and plays the row's closing
 * steps.
 */
#include "scenes/care/CareScene.h"

#include "app/AdmobHelper.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"

namespace lumetta {

// One entry per file name, made at the first request even when loading failed, so that a bad file
// is not read again.
struct CareScene::CachedEffect {
    std::string file;
    engine::ParticleConfig config;  // empty when the file failed: emits nothing
    bool found = false;             // the description loaded
};

// Defined here, after CachedEffect is complete: effect_cache_ owns its entries through unique_ptr,
// which needs the full type to delete them.
CareScene::CareScene() = default;

CareScene::~CareScene() {
    // The overlay dies with this scene; a newer scene may already have put
    // its own overlay in the slot.
    if (overlay_slot_ != nullptr && *overlay_slot_ == settings_overlay) *overlay_slot_ = nullptr;
    // A tool's loop must not play on into the next screen. Only this scene's
    // loops: the next screen may already be playing its own sounds.
    for (unsigned id : loops_playing_) engine::Audio::instance().stop_effect(id);
}

// ---- building ------------------------------------------------------------

bool CareScene::init() {
    // The stages must be defined before anything walks stages_, and the overlay and listeners come
    // last, when the nodes the handlers use exist. Tools already built by name during the layout
    // are skipped by build_remaining_tool_sprites.
    if (!begin_care_build()) return false;
    define_stages();
    build_layout();
    build_remaining_tool_sprites();
    TOOL_PANEL(1.0f);
    end_care_build(overlay_slot());
    return true;
}

// Stage numbers start at 1, so the first row to be played is stages_[1]. touch_lock_time is in
// seconds and is what complete_stage hands to lock_touch for rows that ask for a lock.
bool CareScene::begin_care_build() {
    if (!engine::Layer::init()) return false;
    set_input_enabled(true);
    set_keypad_enabled(true);
    touch_lock_time = 1.0f;
    tool_needto_use = 1;
    read_win_size();
    return true;
}

// The colour has zero alpha, so the layer itself does not show; it is the common parent of the
// icons, which lets slide_panel shift them with one action. Call this before add_stage_icons,
// which adds nothing while tool_panel is null. The scene owns the panel and tool_panel merely
// points to it.
engine::LayerColor* CareScene::make_tool_panel(int z) {
    auto panel = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, 6.0f * sx,
                                            win_size.height / 300.0f);
    panel->set_position(0.0f, 10.0f);
    tool_panel = add(std::move(panel), z);
    return tool_panel;
}

void CareScene::add_panel_backdrops(float lower_y) {
    add_sprite("Bottom-Penall.png", 384.0f, lower_y, sx, sy)->set_anchor_point({0.5f, 0.0f});
    add_sprite("Bottom-Penall.png", 384.0f, 140.637901f, sx, sy);
}

void CareScene::end_care_build(::Setting_Playarea*& global_slot) {
    auto overlay = ::Setting_Playarea::create();
    // The raw pointer is taken before add() receives ownership; afterwards the local unique_ptr is
    // empty.
    settings_overlay = overlay.get();
    global_slot = settings_overlay;
    // The address of the slot is kept, not its value, so the slot has to outlive this scene: the
    // destructor reads it again to see whose overlay it holds.
    overlay_slot_ = &global_slot;
    add(std::move(overlay), 5);
    register_touch_listener();
    set_keypad_enabled(true);
    register_key_listeners();
}

// Fills a complete row from the few values that differ between shower stages. A row without
// put_down_sound_when gets no put-down sound at all, so the fallback to done_when in
// put_down_sound_due does not apply to it.
CareScene::Stage CareScene::shower_row(ShowerRow own) {
    using P = Place;
    // Braced initialisers are evaluated in order. The test of own.put_down_sound_when inside .tool
    // therefore runs before the later member moves it away; putting the move first would leave the
    // test reading a moved-from value.
    return {
        .name = own.name,
        .icon = {.image = "Shower.png", .at = own.icon_at, .into = own.icon_into},
        .in_hand = {.image = "Shower.png", .at = own.in_hand_at, .z = 500, .into = own.into},
        .tip =
            TipTarget{
                .at = own.tip_at, .scale = own.tip_scale, .z = own.tip_z, .into = own.tip_into},
        .effect = {.file = "shower_particle.plist",
                   .at = kShowerPark,
                   .z = 500,
                   .into = own.spray_into},
        .tool = {.tip_at_pickup = P::offset(own.tip_at_pickup),
                 .tip_on_move = P::offset(own.tip_on_move),
                 .effect_at_pickup = P::offset(own.spray_at_pickup),
                 .effect_on_move = P::offset(own.spray_on_move),
                 .arms_loop_sound = true,
                 .loop_sound = "shower.mp3",
                 .loop_on_first_move = own.loop_on_first_move,
                 .done = {.park = {.in_hand = P::at(kShowerPark),
                                   .tip = P::at(kShowerPark),
                                   .effect = P::at(own.spray_parked_when_done)},
                          .sound = "cool.mp3",
                          .slide = own.slide_when_done},
                 .down = {.park = {.in_hand = P::at(kShowerPark),
                                   .tip = P::at(kShowerPark),
                                   .effect = P::at(own.spray_parked_when_put_down)},
                          .sound = own.put_down_sound_when ? "cool.mp3" : nullptr}},
        .on_move = std::move(own.on_move),
        .done_when = std::move(own.done_when),
        .put_down_sound_when = std::move(own.put_down_sound_when),
        .on_done = std::move(own.on_done),
    };
}

// sprites_built_ is indexed by the same stage number as stages_, so the two must grow together.
void CareScene::add_stage(Stage stage) {
    stages_.push_back(std::move(stage));
    sprites_built_.push_back(false);
}

// Builds the named tools in the order given, for layouts that need some of them before the rest.
// If two rows share a name, the first one is taken and the other waits for
// build_remaining_tool_sprites.
void CareScene::build_tool_sprites(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        bool found = false;
        for (std::size_t s = 1; s < stages_.size() && !found; ++s) {
            if (stages_[s].name != name) continue;
            build_tool_of(s);
            found = true;
        }
        // An unknown name is logged and the remaining names are still built. The length is passed
        // explicitly because a string_view need not end in a null character.
        if (!found)
            engine::log::error("care scene: no stage's tool is named \"%.*s\"",
                               static_cast<int>(name.size()), name.data());
    }
}

void CareScene::build_remaining_tool_sprites() {
    for (std::size_t s = 1; s < stages_.size(); ++s) build_tool_of(s);
}

// Creates what the row describes and stores the pointers in its Tool, where the touch handlers
// find them; parts the row leaves out are skipped. The flag makes a second call do nothing, since
// otherwise a duplicate set of sprites would replace those pointers. Where into is set, the
// scene's own pointer receives the same sprite.
void CareScene::build_tool_of(std::size_t stage) {
    if (sprites_built_[stage]) return;
    sprites_built_[stage] = true;
    Stage& row = stages_[stage];
    Tool& t = row.tool;
    if (row.tip) {
        const TipTarget& tip = *row.tip;
        engine::Sprite* sprite =
            add_sprite(kTipImage, tip.at.x, tip.at.y, sx * tip.scale, sy * tip.scale, tip.z);
        // The tip marks the point of contact by its position and box, so it takes part in the
        // stage without being drawn.
        sprite->set_visible(false);
        t.tip = sprite;
        if (tip.into != nullptr) *tip.into = sprite;
    }
    if (row.in_hand.image != nullptr) {
        const HandSprite& hand = row.in_hand;
        engine::Sprite* sprite = add_sprite(hand.image, hand.at.x, hand.at.y, sx, sy, hand.z);
        if (hand.rotation != 0.0f) sprite->set_rotation(hand.rotation);
        t.in_hand = sprite;
        if (hand.into != nullptr) *hand.into = sprite;
    }
    if (row.effect.file != nullptr) {
        const ToolEffect& fx = row.effect;
        engine::ParticleSystem* effect = add_particle(fx.file, fx.at.x, fx.at.y, sx, sy, fx.z);
        t.effect = effect;
        if (fx.into != nullptr) *fx.into = effect;
    }
}

// Positions here are panel coordinates, unlike those in build_tool_of, which are scene
// coordinates. A row without an image, or a missing panel, leaves the pointer null.
void CareScene::add_stage_icons() {
    auto add_to_panel = [this](const PanelSprite& spec) -> engine::Sprite* {
        if (spec.image == nullptr || tool_panel == nullptr) return nullptr;
        auto sprite = engine::Sprite::create(spec.image);
        sprite->set_position(spec.at);
        sprite->set_scale(sx, sy);
        engine::Sprite* added = tool_panel->add(std::move(sprite));
        if (spec.into != nullptr) *spec.into = added;
        return added;
    };
    for (std::size_t s = 1; s < stages_.size(); ++s) {
        Stage& row = stages_[s];
        engine::Sprite* stand = add_to_panel(row.stand);
        row.tool.icon = add_to_panel(row.icon);
        // Picking the tool up sends the icon to kIconAway, so its place in the panel has to be
        // remembered separately.
        row.tool.home = row.icon.at;
        if (row.picked_up_from_stand) row.tool.pickup = stand;
    }
}

// ---- touches ---------------------------------------------------------------

const CareScene::Stage* CareScene::stage_row(int stage) const {
    // Finishing the last stage raises tool_needto_use past the end. With 8 stages it becomes 9,
    // this returns null, and the touch handlers then do nothing.
    if (stage < 1 || stage > stage_count()) return nullptr;
    return &stages_[static_cast<std::size_t>(stage)];
}

const CareScene::Tool* CareScene::current_tool() const {
    const Stage* row = stage_row(tool_needto_use);
    return row != nullptr ? &row->tool : nullptr;
}

void CareScene::on_touch_began(engine::Vec2 point) {
    const Stage* row = stage_row(tool_needto_use);
    const Tool* t = row != nullptr ? &row->tool : nullptr;
    if (t == nullptr || t->pickup_box() == nullptr || tool_panel == nullptr) return;
    // The pick-up box lives in the panel, so the touch is taken there too.
    const engine::Vec2 in_panel = tool_panel->convert_to_node_space(point);
    if (!hit(t->pickup_box(), in_panel)) return;

    const int stage = tool_needto_use;
    // From here on_touch_moved accepts moves, because tool_using equals the current stage.
    tool_using = stage;
    held_ = true;
    play_effect("click.mp3");
    // 1 means armed and 2 means started, so each pick-up allows the loop to start once however
    // many moves follow.
    if (t->arms_loop_sound) loop_sound_armed = 1;
    // Panel coordinates taken as scene coordinates: on later pages the tool
    // starts off screen and jumps under the finger at the first move.
    const engine::Vec2 at = t->pickup_box()->position();
    if (t->in_hand != nullptr) t->in_hand->set_position(at);
    put(t->tip, t->tip_at_pickup, at);
    put(t->effect, t->effect_at_pickup, at);
    if (t->icon != nullptr) t->icon->set_position(kIconAway);
    if (row->on_pick_up) row->on_pick_up();
}

// Positions are updated before the row's callbacks run, so on_move and done_when judge contact at
// the finger's new place.
void CareScene::on_touch_moved(engine::Vec2 point) {
    const int stage = tool_needto_use;
    const Stage* row = stage_row(stage);
    if (row == nullptr || tool_using != stage) return;
    const Tool* t = &row->tool;
    if (t->in_hand != nullptr) t->in_hand->set_position(point);
    put(t->tip, t->tip_on_move, point);
    put(t->effect, t->effect_on_move, point);
    if (t->loop_sound != nullptr && t->loop_on_first_move) start_loop_sound();
    if (t->timed_end) LG_SCHEDULE_ONCE(tool_7_complitions, kTimedStageSeconds);
    if (row->on_move) row->on_move();
    // on_move may itself finish the stage or drop the tool. If it raised the stage from 3 to 4,
    // running row 3's done_when afterwards could call complete_stage again, which would then
    // finish stage 4 unplayed.
    const bool still_in_hand = tool_needto_use == stage && tool_using == stage;
    if (still_in_hand && row->done_when && row->done_when()) complete_stage();
}

void CareScene::on_touch_ended(engine::Vec2) {
    // The current stage's row runs whether or not its tool is in hand.
    const Stage* row = stage_row(tool_needto_use);
    if (row == nullptr) return;
    const Tool* t = &row->tool;
    const PutDown& down = t->down;
    held_ = false;
    if (down.stop_sounds) stop_all_sounds();
    park(*t, down.park);
    // With stays_selected, tool_using keeps its value and a later move drags the tool again
    // without a new pick-up.
    if (!down.stays_selected) tool_using = kNoTool;
    if (down.sound != nullptr && put_down_sound_due(*row)) play_effect(down.sound);
}

// The row's own test decides if there is one; otherwise the sound is due when done_when holds, and
// a row with neither stays silent. The caller asks after parking, so contact is measured from the
// parked position.
bool CareScene::put_down_sound_due(const Stage& row) {
    if (row.put_down_sound_when) return row.put_down_sound_when();
    return row.done_when && row.done_when();
}

void CareScene::on_key_released(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    switch_to(level_screen::createScene());
}

// ---- completion and timers -----------------------------------------------

void CareScene::complete_stage() {
    // row keeps pointing at the finished stage throughout, although tool_needto_use moves on
    // halfway through.
    const Stage* row = stage_row(tool_needto_use);
    if (row == nullptr) return;
    const Tool* t = &row->tool;
    const Completion& done = t->done;
    park(*t, done.park);
    // Clearing tool_using makes the rest of the current drag harmless: further moves are ignored
    // until the next tool is picked up.
    tool_using = kNoTool;
    held_ = false;
    ++tool_needto_use;
    // Stopping comes before playing, or the closing sound would be cut off with the rest.
    if (done.stop_sounds) stop_all_sounds();
    if (done.sound != nullptr) play_effect(done.sound);
    if (done.star_burst) complition_particle();
    if (done.slide) slide_panel();
    if (done.lock) lock_touch(touch_lock_time);
    if (done.full_screen_ad) AdmobHelper::AppLovin_FullAd();
    if (done.taps_settings) tap_settings_button();
    // Runs last, when tool_needto_use already names the next stage; a callback that needs the
    // finished stage's number must subtract one.
    if (row->on_done) row->on_done();
}

// Goes through the slot and not settings_overlay, so the tap reaches whichever overlay is
// registered there now.
void CareScene::tap_settings_button() {
    ::Setting_Playarea* overlay = overlay_slot_ != nullptr ? *overlay_slot_ : nullptr;
    if (overlay != nullptr) overlay->panel_clicked(overlay->settings_button);
}

// Timer callback for rows with timed_end. It checks the current row again because the stage may
// have changed since scheduling, but not tool_using, so the stage completes even if the tool was
// put down meanwhile.
void CareScene::tool_7_complitions(float) {
    const Tool* t = current_tool();
    if (t != nullptr && t->timed_end) complete_stage();
}

// A finger lifted while input was locked leaves no release event here, so the tool would stay in
// hand; the second call makes up for it.
void CareScene::settouchenable_true(float) {
    set_input_enabled(true);
    put_down_stranded_tool();
}

void CareScene::put_down_stranded_tool() {
    if (!held_ || !tool_in_hand()) return;
    // A finger still down will bring its own release later, so the tool is left in hand.
    if (engine::Director::instance().event_dispatcher().touches_down() > 0) return;  // still held
    const Tool* t = current_tool();
    on_touch_ended(t->in_hand != nullptr ? t->in_hand->position() : engine::Vec2{});
}

void CareScene::lock_touch(float seconds) { LG_LOCK_INPUT(settouchenable_true, seconds); }

void CareScene::complition_particle() {
    play_effect("Particle_sound.mp3");
    auto burst = engine::ParticleSystem::create("attrection_star.plist");
    burst->set_position(win_size.width / 2.0f, win_size.height / 2.0f);
    burst->set_scale(sx, sy);
    last_star_burst = add(std::move(burst), 0);
}

// A file that fails to load still yields an effect, one that emits nothing. With remove_when_done
// the returned pointer is good only until the effect finishes.
engine::ParticleSystem* CareScene::spawn_particle(const std::string& file, engine::Vec2 at, int z,
                                                  bool remove_when_done) {
    return place_effect(make_effect(file, false), at, z, remove_when_done);
}

// Returns null when the file cannot be loaded, so callers must check. The effect is not removed on
// finishing.
engine::ParticleSystem* CareScene::spawn_particle_if_found(const std::string& file, engine::Vec2 at,
                                                           int z) {
    auto effect = make_effect(file, true);
    if (effect == nullptr) return nullptr;
    return place_effect(std::move(effect), at, z, false);
}

// The first request for a name loads the file and stores its configuration; later ones build from
// the stored copy. A remembered failure gives null when skip_if_missing is set, and otherwise an
// effect with an empty configuration.
std::unique_ptr<engine::ParticleSystem> CareScene::make_effect(const std::string& file,
                                                               bool skip_if_missing) {
    for (const auto& e : effect_cache_) {
        if (e->file != file) continue;
        if (!e->found && skip_if_missing) return nullptr;
        return engine::ParticleSystem::create_with_config(e->config, file);
    }
    auto effect = skip_if_missing ? engine::ParticleSystem::create_or_null(file)
                                  : engine::ParticleSystem::create(file);
    auto entry = std::make_unique<CachedEffect>();
    entry->file = file;
    // A failed create() gives an effect that is inactive from the start.
    entry->found = effect != nullptr && effect->is_active();
    if (effect != nullptr) entry->config = effect->config();
    effect_cache_.push_back(std::move(entry));
    return effect;
}

engine::ParticleSystem* CareScene::place_effect(std::unique_ptr<engine::ParticleSystem> effect,
                                                engine::Vec2 at, int z, bool remove_when_done) {
    effect->set_position(at);
    effect->set_scale(sx, sy);
    effect->set_auto_remove_on_finish(remove_when_done);
    return add(std::move(effect), z);
}

// The move is relative: starting at x 0, two finished slides leave the panel at -2 * kPageWidth.
// The easing overshoots slightly at both ends.
void CareScene::slide_panel() {
    if (tool_panel == nullptr) return;
    tool_panel->run_action(engine::act::eased(
        engine::ease::back_in_out, engine::act::move_by(kSlideSeconds, {-kPageWidth, 0.0f})));
}

// Called on move after move, so the armed check has to come first. Other sounds are stopped before
// the loop starts, or it would be silenced with them.
void CareScene::start_loop_sound() {
    const Tool* t = current_tool();
    if (t == nullptr || t->loop_sound == nullptr || loop_sound_armed != 1) return;
    loop_sound_armed = 2;
    if (t->loop_stops_others) stop_all_sounds();
    loop_sound_id = play_effect(t->loop_sound, true);
    // An id of 0 is not recorded; the others are kept for the destructor to stop.
    if (loop_sound_id != 0) loops_playing_.push_back(loop_sound_id);
}

// Stops effects across the whole audio engine, not just this scene's, and forgets the ids so the
// destructor does not stop them again.
void CareScene::stop_all_sounds() {
    engine::Audio::instance().stop_all_effects();
    loops_playing_.clear();
}

// ---- contact and changes ---------------------------------------------------

engine::Rect CareScene::scene_box(const engine::Node* node) const {
    // bounding_box() is in the parent's coordinates, so a direct child of the scene needs no
    // conversion.
    const engine::Node* parent = node->parent();
    if (parent == this || parent == nullptr) return node->bounding_box();
    // Goes from the parent to world space and back into the scene. With an unscaled parent at
    // (-700, 10), a corner at (900, 50) becomes (200, 60), so panel children compare correctly
    // with scene sprites after a slide.
    const engine::Affine to_scene =
        node_to_world_transform().inverse() * parent->node_to_world_transform();
    return to_scene.apply(node->bounding_box());
}

bool CareScene::touches(const engine::Node* a, const engine::Node* b) const {
    if (a == nullptr || b == nullptr) return false;
    return scene_box(a).intersects(scene_box(b));
}

bool CareScene::tool_touches(const engine::Node* target) const {
    const Tool* t = current_tool();
    return t != nullptr && touches(t->active(), target);
}

// One step per call, returning true just once, on the call that completes the fade. From 0 the
// steps reach 237 after 79 calls; the 80th gives 240, which jumps to 255 and stops the sounds. At
// 255 it returns false, so callers can count finished targets.
bool CareScene::fade_in(engine::Node* target) {
    int opacity = target->opacity();
    if (opacity == 255) return false;
    opacity += 3;
    if (opacity >= 240) {
        target->set_opacity(255);
        stop_all_sounds();
        return true;
    }
    target->set_opacity(static_cast<std::uint8_t>(opacity));
    return false;
}

// Counterpart of fade_in with a chosen step and cut-off. From 255 with step 5 and floor 20, the
// 47th call reaches 20, sets 0 and returns true. Keep floor at 0 or above: a negative value that
// passed the test would wrap in the cast, -2 becoming 254.
bool CareScene::fade_out(engine::Node* target, int step, int floor, OnFadedOut at_zero) {
    int opacity = target->opacity();
    if (opacity == 0) return false;
    opacity -= step;
    if (opacity <= floor) {
        target->set_opacity(0);
        if (at_zero != OnFadedOut::Nothing) stop_all_sounds();
        if (at_zero == OnFadedOut::StopSoundsAndHide) target->set_visible(false);
        return true;
    }
    target->set_opacity(static_cast<std::uint8_t>(opacity));
    return false;
}

namespace {
// Tags of the two scale changes a tool starts on its targets.
constexpr int kGrowTag = 0x6c67;
constexpr int kShrinkTag = 0x6c73;

// Contact is reported again on successive moves, and without the tag check each report would start
// another action. The check looks for the same tag alone, so a running shrink does not hold back a
// grow.
void scale_towards(engine::Node* target, float seconds, float value, int tag) {
    if (target->action_by_tag(tag) != nullptr) return;  // already on its way there
    auto change = engine::act::scale_to(seconds, value);
    change->set_tag(tag);
    target->run_action(std::move(change));
}
}  // namespace

void CareScene::grow(engine::Node* target, float seconds) {
    scale_towards(target, seconds, mean_scale(), kGrowTag);
}

void CareScene::shrink(engine::Node* target, float seconds) {
    scale_towards(target, seconds, 0.0f, kShrinkTag);
}

// Takes effect at once, whereas shrink reaches zero only when its action ends.
void CareScene::pluck(engine::Node* target) { target->set_scale(0.0f); }

// Lists are used from index 1, like the stages; entry 0 is ignored, and null entries count as not
// touched.
void CareScene::grow_touched(const engine::Node* by, Targets targets, float seconds) {
    for (std::size_t i = 1; i < targets.size(); ++i)
        if (touches(by, targets[i])) grow(targets[i], seconds);
}

void CareScene::shrink_touched(const engine::Node* by, Targets targets, float seconds) {
    for (std::size_t i = 1; i < targets.size(); ++i)
        if (touches(by, targets[i])) shrink(targets[i], seconds);
}

// foam[i] and drops[i] belong together. drops may be shorter: with sizes 6 and 4, foam 1 to 5 can
// shrink but only drops 1 to 3 can grow.
void CareScene::wash_foam_off(const engine::Node* by, Targets foam, Targets drops, float seconds) {
    for (std::size_t i = 1; i < foam.size(); ++i) {
        if (!touches(by, foam[i])) continue;
        shrink(foam[i], seconds);
        if (i < drops.size()) grow(drops[i], seconds);
    }
}

// An exact comparison on both axes, meant for the end value of a scale change; a node still on its
// way does not match.
bool CareScene::at_scale(const engine::Node* node, float value) {
    return node->scale() == engine::Vec2(value, value);
}

// At ignores tool_pos, while FromTool adds to it: an offset of (10, -20) with the tool at (300,
// 400) gives (310, 380).
void CareScene::put(engine::Node* node, const Place& place, engine::Vec2 tool_pos) {
    if (node == nullptr) return;
    switch (place.kind) {
        case Place::Kind::Keep:
            break;
        case Place::Kind::At:
            node->set_position(place.point);
            break;
        case Place::Kind::FromTool:
            node->set_position(tool_pos + place.point);
            break;
    }
}

// The tool in hand is placed first because the tip and effect may be offsets from its new
// position. Without one, at keeps its default value and offsets count from there.
void CareScene::park(const Tool& tool, const Parking& parking) {
    engine::Vec2 at;
    if (tool.in_hand != nullptr) {
        put(tool.in_hand, parking.in_hand, tool.in_hand->position());
        at = tool.in_hand->position();
    }
    put(tool.tip, parking.tip, at);
    put(tool.effect, parking.effect, at);
    if (tool.icon != nullptr) tool.icon->set_position(tool.icon_return(parking));
}

}  // namespace lumetta
