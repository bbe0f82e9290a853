#include "scenes/care/Hair_Spa_Screen_Playarea.h"

#include "app/GameState.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

struct Point {
    float x, y;
};

// Foam spots over the hair, soap_mask 1..30 (index 0 unused).
constexpr std::array<Point, Hair_Spa_Screen_Playarea::kFoamCount + 1> kFoamSpots{{
    {0, 0},
    {349.056976f, 956.270386f},
    {275.178314f, 919.330933f},
    {201.299667f, 866.417908f},
    {159.368546f, 787.547485f},
    {167.355438f, 699.691711f},
    {126.422668f, 629.806519f},
    {176.340683f, 550.936035f},
    {208.288208f, 467.073792f},
    {196.307877f, 373.227966f},
    {132.412827f, 427.139404f},
    {108.452164f, 511.001617f},
    {244.229156f, 785.55072f},
    {323.099609f, 845.452332f},
    {414.948761f, 876.401489f},
    {461.871704f, 952.276855f},
    {391.986481f, 791.540894f},
    {492.820801f, 821.491638f},
    {535.750366f, 896.368652f},
    {576.683105f, 778.562195f},
    {600.643738f, 688.709717f},
    {594.653564f, 597.859009f},
    {616.617493f, 509.004913f},
    {546.7323f, 456.091858f},
    {601.642151f, 387.204956f},
    {519.77655f, 359.250885f},
    {588.663452f, 848.447388f},
    {323.099609f, 757.596619f},
    {465.865112f, 750.608093f},
    {113.443985f, 572.899963f},
    {648.565002f, 637.793396f},
}};

// Water drops left by the shower, water_drop 1..25 (index 0 unused).
constexpr std::array<Point, Hair_Spa_Screen_Playarea::kDropCount + 1> kDropSpots{{
    {0, 0},
    {153.378387f, 787.547485f},
    {122.429222f, 703.685181f},
    {113.443985f, 613.832703f},
    {101.463654f, 507.008209f},
    {120.432487f, 383.211548f},
    {198.304596f, 382.213165f},
    {244.229156f, 802.522827f},
    {219.270157f, 894.371948f},
    {326.094666f, 819.494934f},
    {367.027466f, 911.344116f},
    {445.897919f, 874.404724f},
    {420.938904f, 793.537598f},
    {550.725769f, 807.514648f},
    {516.781433f, 757.596619f},
    {605.635559f, 670.739319f},
    {583.671631f, 550.936035f},
    {554.719177f, 709.675354f},
    {554.719177f, 463.080353f},
    {594.653564f, 437.122986f},
    {510.791351f, 368.236176f},
    {576.683105f, 349.267303f},
    {309.122559f, 948.283447f},
    {437.911041f, 945.28833f},
    {508.794617f, 891.376831f},
    {594.653564f, 787.547485f},
}};

// Parking places of the dryer and its air (raw scene points).
constexpr engine::Vec2 kDryerPark{190.948761f, -2000.0f};
constexpr engine::Vec2 kAirPark{170.948761f, -2000.0f};

// Where the bottle lands on the head when its tip reaches the target.
constexpr engine::Vec2 kBottleOnHead{300.0f, 920.0f};

// The dust under the shower: step per move and the floor at which it is gone.
constexpr int kDustStep = 3;
constexpr int kDustFloor = 149;

}  // namespace

std::unique_ptr<Hair_Spa_Screen_Playarea> Hair_Spa_Screen_Playarea::create() {
    return lumetta::create_layer<Hair_Spa_Screen_Playarea>();
}

std::unique_ptr<engine::Scene> Hair_Spa_Screen_Playarea::createScene() {
    return lumetta::create_scene_with<Hair_Spa_Screen_Playarea>();
}

::Setting_Playarea*& Hair_Spa_Screen_Playarea::overlay_slot() {
    return lumetta::Setting_Playareahair;
}

// The stages in the order they are played: the four washing tools with the
// hair spa's own values, then the dryer.
void Hair_Spa_Screen_Playarea::define_stages() {
    using P = Place;
    add_stage(shampoo_bottle_stage({
        .on_move = [this] { shampoo_move(); },
        .put_down_sound_when = [this] { return at_scale(lather, 1.0f); },
    }));
    add_stage(scrub_stage({.lathers = {&lather}, .foam = soap_mask}));
    add_stage(shower_stage({
        .spray_at_pickup = {-90.0f, 60.0f},
        .spray_on_move = {-20.0f, 50.0f},
        .spray_parked_when_done = kSprayAway,
        .spray_parked_when_put_down = kShowerPark,
        .foam = soap_mask,
        .on_move = [this] { shower_move(); },
        .done_when = [this] { return all_at(soap_mask, 0.0f); },
    }));
    add_stage(towel_stage({.z = 500, .drops = water_drop}));

    // It only blows: its timer ends the stage, and then the overlay's menu
    // opens (or closes, if the player had opened it).
    const Parking dryer_park{.in_hand = P::at(kDryerPark), .effect = P::at(kAirPark)};
    add_stage({
        .name = "dryer",
        .icon = {.image = "Dryer-penal.png", .at = {1920.0f, 230.496857f}, .into = &dryer_icon},
        .in_hand = {.image = "Dryer-Use.png", .at = {550.0f, -1000.0f}, .z = 500, .into = &dryer},
        .effect = {.file = "Drayer.plist", .at = {550.0f, -1000.0f}, .z = 501, .into = &dryer_air},
        .tool = {.effect_on_move = P::offset(-100.0f, 20.0f),
                 .arms_loop_sound = true,
                 .loop_sound = "steam_playing.mp3",
                 .loop_on_first_move = true,
                 .loop_stops_others = false,
                 .timed_end = true,
                 .done = {.park = dryer_park,
                          .sound = "ohwow.mp3",
                          .star_burst = false,
                          .lock = false,
                          .taps_settings = true},
                 .down = {.park = dryer_park, .stays_selected = true}},
    });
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
    build_tool_sprites({"shampoo bottle"});

    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i] = add_sprite_raw("Foam.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i]->set_position(kFoamSpots[i].x * sx, kFoamSpots[i].y * sy);

    build_tool_sprites({"scrub", "towel", "dryer"});
    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j] = add_sprite_raw("Water_Drop.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j]->set_position(kDropSpots[j].x * sx, kDropSpots[j].y * sy);
    // The shower comes last, over the drops.
}

void Hair_Spa_Screen_Playarea::TOOL_PANEL(float) {
    make_tool_panel(100);
    add_stage_icons();
}

// The first contact with the head lets the bottle go, tilts it onto the head
// and starts the lather; a contact once the lather is full completes.
void Hair_Spa_Screen_Playarea::shampoo_move() {
    if (!touches(shampoo_tip, shampoo_target)) return;
    tool_using = kNoTool;
    pour_at(kBottleOnHead);
    if (!at_scale(lather, 1.0f)) {
        grow(lather, kLatherGrowSeconds);
        return;
    }
    complete_stage();
}

void Hair_Spa_Screen_Playarea::shower_move() {
    wash_foam_off(shower_tip, soap_mask, water_drop, kShowerSeconds);
    // Washing the dust away also silences the shower until it is picked up
    // again (the loop is armed only at a pick-up).
    if (touches(shower_tip, hair_dust))
        fade_out(hair_dust, kDustStep, kDustFloor, OnFadedOut::StopSoundsAndHide);
}
