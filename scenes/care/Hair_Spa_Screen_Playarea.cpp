#include "scenes/care/Hair_Spa_Screen_Playarea.h"

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

using lumetta::CareScene;
using Place = CareScene::Place;

struct Point {
    float x, y;
};

// Foam spots over the hair, soap_mask 1..30 (index 0 unused).
constexpr std::array<Point, Hair_Spa_Screen_Playarea::kFoamCount + 1> kFoamSpots{{
    {0, 0},
    {349.056976f, 956.270386f}, {275.178314f, 919.330933f}, {201.299667f, 866.417908f},
    {159.368546f, 787.547485f}, {167.355438f, 699.691711f}, {126.422668f, 629.806519f},
    {176.340683f, 550.936035f}, {208.288208f, 467.073792f}, {196.307877f, 373.227966f},
    {132.412827f, 427.139404f}, {108.452164f, 511.001617f}, {244.229156f, 785.55072f},
    {323.099609f, 845.452332f}, {414.948761f, 876.401489f}, {461.871704f, 952.276855f},
    {391.986481f, 791.540894f}, {492.820801f, 821.491638f}, {535.750366f, 896.368652f},
    {576.683105f, 778.562195f}, {600.643738f, 688.709717f}, {594.653564f, 597.859009f},
    {616.617493f, 509.004913f}, {546.7323f, 456.091858f},   {601.642151f, 387.204956f},
    {519.77655f, 359.250885f},  {588.663452f, 848.447388f}, {323.099609f, 757.596619f},
    {465.865112f, 750.608093f}, {113.443985f, 572.899963f}, {648.565002f, 637.793396f},
}};

// Water drops left by the shower, water_drop 1..25 (index 0 unused).
constexpr std::array<Point, Hair_Spa_Screen_Playarea::kDropCount + 1> kDropSpots{{
    {0, 0},
    {153.378387f, 787.547485f}, {122.429222f, 703.685181f}, {113.443985f, 613.832703f},
    {101.463654f, 507.008209f}, {120.432487f, 383.211548f}, {198.304596f, 382.213165f},
    {244.229156f, 802.522827f}, {219.270157f, 894.371948f}, {326.094666f, 819.494934f},
    {367.027466f, 911.344116f}, {445.897919f, 874.404724f}, {420.938904f, 793.537598f},
    {550.725769f, 807.514648f}, {516.781433f, 757.596619f}, {605.635559f, 670.739319f},
    {583.671631f, 550.936035f}, {554.719177f, 709.675354f}, {554.719177f, 463.080353f},
    {594.653564f, 437.122986f}, {510.791351f, 368.236176f}, {576.683105f, 349.267303f},
    {309.122559f, 948.283447f}, {437.911041f, 945.28833f},  {508.794617f, 891.376831f},
    {594.653564f, 787.547485f},
}};

constexpr const char* kTipImage = "1471709227_Star Red.png";
constexpr const char* kOhWow = "ohwow.mp3";
constexpr const char* kCool = "cool.mp3";

// Parking places of the tools (raw scene points).
constexpr Point kBottlePark{154.376724f, -2000.0f};
constexpr Point kShowerPark{414.948761f, -2000.0f};
constexpr Point kSprayAway{2000.0f, -2000.0f};
constexpr Point kDryerPark{190.948761f, -2000.0f};
constexpr Point kAirPark{170.948761f, -2000.0f};

// Where the bottle lands on the head when its tip reaches the target.
constexpr Point kBottleOnHead{300.0f, 920.0f};
constexpr float kBottlePourAngle = 60.0f;

// Durations of the gradual changes per tool.
constexpr float kLatherGrowSeconds = 0.5f;
constexpr float kScrubSeconds = 1.0f;
constexpr float kShowerSeconds = 0.5f;
constexpr float kTowelSeconds = 0.5f;

// The dust under the shower: step per move and the floor at which it is gone.
constexpr int kDustStep = 3;
constexpr int kDustFloor = 149;

Place at(Point p) { return Place::at(p.x, p.y); }

}  // namespace

std::unique_ptr<Hair_Spa_Screen_Playarea> Hair_Spa_Screen_Playarea::create() {
    return lumetta::create_layer<Hair_Spa_Screen_Playarea>();
}

std::unique_ptr<engine::Scene> Hair_Spa_Screen_Playarea::createScene() {
    return lumetta::create_scene_with<Hair_Spa_Screen_Playarea>();
}

bool Hair_Spa_Screen_Playarea::init() {
    if (!begin_care_build()) return false;
    build_layout();
    TOOL_PANEL(1.0f);
    build_tools();
    end_care_build(lumetta::Setting_Playareahair);
    return true;
}

void Hair_Spa_Screen_Playarea::build_layout() {
    add_sprite("spa_I Pad Size.png", 384.0f, 512.0f, sx, sy);
    add_sprite("Eye-White-Part.png", 383.001221f, 642.785156f, sx, sy);
    add_sprite("Eye-Ball.png", 382.002869f, 634.79834f, sx, sy);
    add_sprite("spa_character.png", 385.0f, 483.0f, sx, sy);
    add_sprite("hair_view_Hair 1_Use.png", 396.978241f, 466.075439f, sx, sy);
    add_sprite("Lips 1_Use.png", 385.996307f, 479.054138f, sx, sy);
    hair_dust = add_sprite("Hair-Dust.png", 382.002869f, 597.859009f, sx, sy);
    add_panel_backdrops(0.0f);

    lather = add_sprite("Shampoo-on-Hand.png", 358.0f, 880.0f, 0.0f, 0.0f, 500);
    shampoo_target = add_sprite(kTipImage, 358.0f, 900.0f, sx, sy, 500);
    shampoo_target->set_visible(false);
    shampoo_tip = add_sprite(kTipImage, -430.0f, 150.0f, sx, sy);
    shampoo_tip->set_visible(false);
    shampoo_bottle = add_sprite("Shampoo-Bottle.png", 158.0f, -1000.0f, sx, sy, 500);
    shampoo_bottle->set_rotation(30.0f);

    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i] = add_sprite_raw("Foam.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i]->set_position(kFoamSpots[i].x * sx, kFoamSpots[i].y * sy);

    scrub_tip = add_sprite(kTipImage, -430.0f, 150.0f, sx, sy);
    scrub_tip->set_visible(false);
    scrub = add_sprite("Scrub.png", 550.0f, -1000.0f, sx, sy, 500);
    towel = add_sprite("Towel-Use.png", 550.0f, -1000.0f, sx, sy, 500);
    dryer = add_sprite("Dryer-Use.png", 550.0f, -1000.0f, sx, sy, 500);
    dryer_air = add_particle("Drayer.plist", 550.0f, -1000.0f, sx, sy, 501);

    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j] = add_sprite_raw("Water_Drop.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j]->set_position(kDropSpots[j].x * sx, kDropSpots[j].y * sy);

    shower_tip = add_sprite(kTipImage, 414.948761f, -2000.0f, sx * 0.8f, sy * 0.8f);
    shower_tip->set_visible(false);
    shower = add_sprite("Shower.png", 414.948761f, -2000.0f, sx, sy, 500);
    shower_spray = add_particle("shower_particle.plist", 414.948761f, -2000.0f, sx, sy, 500);
}

void Hair_Spa_Screen_Playarea::TOOL_PANEL(float) {
    make_tool_panel(100);
    shampoo_icon = add_icon("Shampoo-Bottle.png", 158.376724f, 230.0f);
    scrub_icon = add_icon("Scrub.png", 550.0f, 200.0f);
    shower_icon = add_icon("Shower.png", kPageWidth * sx + 175.0f, 230.496857f);
    towel_icon = add_icon("Towel-Penal.png", kPageWidth * sx + 550.53717f, 200.0f);
    dryer_icon = add_icon("Dryer-penal.png", 1920.0f, 230.496857f);
}

// The per-stage records: which sprites each tool moves, where they follow
// the finger, where they are parked and what completing or putting down does.
void Hair_Spa_Screen_Playarea::build_tools() {
    set_stage_count(5);

    Tool& bottle = tool_at(1);
    bottle.icon = shampoo_icon;
    bottle.in_hand = shampoo_bottle;
    bottle.tip = shampoo_tip;
    bottle.tip_at_pickup = Place::offset(100.0f, 50.0f);
    bottle.tip_on_move = Place::offset(100.0f, 50.0f);
    bottle.done.park = {at(kBottlePark), at(kBottlePark), Place::keep(), shampoo_icon->position()};
    bottle.done.sound = kOhWow;
    bottle.down.park = {at(kBottlePark), Place::offset(100.0f, 50.0f), Place::keep(),
                        shampoo_icon->position()};
    bottle.down.sound = kOhWow;

    Tool& scrubber = tool_at(2);
    scrubber.icon = scrub_icon;
    scrubber.in_hand = scrub;
    scrubber.tip = scrub_tip;
    scrubber.tip_at_pickup = Place::offset(0.0f, 0.0f);
    scrubber.tip_on_move = Place::offset(0.0f, 0.0f);
    scrubber.done.park = {at(kBottlePark), at(kBottlePark), Place::keep(), scrub_icon->position()};
    scrubber.done.sound = kOhWow;
    scrubber.done.slide = true;
    scrubber.down.park = scrubber.done.park;
    scrubber.down.sound = kOhWow;

    Tool& rinse = tool_at(3);
    rinse.icon = shower_icon;
    rinse.in_hand = shower;
    rinse.tip = shower_tip;
    rinse.effect = shower_spray;
    rinse.tip_at_pickup = Place::offset(-80.0f, 70.0f);
    rinse.tip_on_move = Place::offset(-80.0f, 70.0f);
    rinse.effect_at_pickup = Place::offset(-90.0f, 60.0f);
    rinse.effect_on_move = Place::offset(-20.0f, 50.0f);
    rinse.arms_loop_sound = true;
    rinse.loop_sound = "shower.mp3";
    rinse.loop_on_first_move = true;
    rinse.done.park = {at(kShowerPark), at(kShowerPark), at(kSprayAway), shower_icon->position()};
    rinse.done.sound = kCool;
    rinse.down.park = {at(kShowerPark), at(kShowerPark), at(kShowerPark), shower_icon->position()};
    rinse.down.sound = kCool;

    Tool& dry = tool_at(4);
    dry.icon = towel_icon;
    dry.in_hand = towel;
    dry.arms_loop_sound = true;
    dry.loop_sound = "towel_playing.mp3";
    dry.loop_on_first_move = true;
    dry.done.park = {at(kShowerPark), Place::keep(), Place::keep(), towel_icon->position()};
    dry.done.sound = kCool;
    dry.done.slide = true;
    dry.done.full_screen_ad = true;
    dry.down.park = dry.done.park;
    dry.down.sound = kCool;

    Tool& blow = tool_at(5);
    blow.icon = dryer_icon;
    blow.in_hand = dryer;
    blow.effect = dryer_air;
    blow.effect_on_move = Place::offset(-100.0f, 20.0f);
    blow.arms_loop_sound = true;
    blow.loop_sound = "steam_playing.mp3";
    blow.loop_on_first_move = true;
    blow.loop_stops_others = false;
    blow.timed_end = true;
    blow.done.park = {at(kDryerPark), Place::keep(), at(kAirPark), dryer_icon->position()};
    blow.done.sound = kOhWow;
    blow.done.star_burst = false;
    blow.done.lock = false;
    // The dryer has run: the overlay's menu opens (or closes, if the player
    // had opened it).
    blow.done.taps_settings = true;
    blow.down.park = blow.done.park;
    blow.down.stays_selected = true;
}

void Hair_Spa_Screen_Playarea::on_stage_move(int stage) {
    switch (stage) {
        case 1: shampoo_move(); break;
        case 2: scrub_move(); break;
        case 3: shower_move(); break;
        case 4: towel_move(); break;
        default: break;  // the dryer has no targets; its timer ends the stage
    }
}

// The first contact with the head lets the bottle go, tilts it onto the head
// and starts the lather; a contact once the lather is full completes.
void Hair_Spa_Screen_Playarea::shampoo_move() {
    if (!touches(shampoo_tip, shampoo_target)) return;
    tool_using = kNoTool;
    shampoo_bottle->set_position(kBottleOnHead.x, kBottleOnHead.y);
    shampoo_bottle->run_action(engine::act::rotate_to(0.5f, kBottlePourAngle));
    if (!at_scale(lather, 1.0f)) {
        grow(lather, kLatherGrowSeconds);
        return;
    }
    complete_stage();
}

void Hair_Spa_Screen_Playarea::scrub_move() {
    if (touches(scrub_tip, lather)) shrink(lather, kScrubSeconds);
    grow_touched(scrub, soap_mask, kScrubSeconds);
}

void Hair_Spa_Screen_Playarea::shower_move() {
    wash_foam_off(shower_tip, soap_mask, water_drop, kShowerSeconds);
    // Washing the dust away also silences the shower until it is picked up
    // again (the loop is armed only at a pick-up).
    if (touches(shower_tip, hair_dust))
        fade_out(hair_dust, kDustStep, kDustFloor, OnFadedOut::StopSoundsAndHide);
}

void Hair_Spa_Screen_Playarea::towel_move() {
    shrink_touched(towel, water_drop, kTowelSeconds);
}

bool Hair_Spa_Screen_Playarea::stage_done(int stage) const {
    switch (stage) {
        case 2: return all_at_scale(soap_mask, 1, kFoamCount, 1.0f);
        case 3: return all_at_scale(soap_mask, 1, kFoamCount, 0.0f);
        case 4: return all_at_scale(water_drop, 1, kDropCount, 0.0f);
        default: return false;  // the shampoo completes in its move, the dryer by its timer
    }
}

bool Hair_Spa_Screen_Playarea::put_down_sound_due(int stage) const {
    if (stage == 1) return at_scale(lather, 1.0f);
    return stage_done(stage);
}
