#include "scenes/care/Nail_Spa_Playarea.h"

#include "app/GameState.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

struct Point {
    float x, y;
};

struct Finger {
    const char* nail = nullptr;
    const char* cut = nullptr;
    const char* dust = nullptr;
    Point at{};
};

// The fingertips, 1..5 left hand (5 the thumb), 6..10 right hand (10 the
// thumb). The file names are the art's own, case and all.
constexpr std::array<Finger, Nail_Spa_Playarea::kFingerCount + 1> kFingers{{
    {},
    {.nail = "left_Nail-Finger-1.png",
     .cut = "left_Nail-Finger-1-Cut.png",
     .dust = "left_Finger-1-dust.png",
     .at = {347.060242f, 817.49823f}},
    {.nail = "left_Nail-Finger-2.png",
     .cut = "left_Nail-Finger-2-Cut.png",
     .dust = "left_finger-2-dust.png",
     .at = {231.250473f, 853.439209f}},
    {.nail = "left_Nail-Finger-3.png",
     .cut = "left_Nail-Finger-3-Cut.png",
     .dust = "left_finger-3-dust.png",
     .at = {132.412827f, 829.478577f}},
    {.nail = "left_Nail-Finger-4.png",
     .cut = "left_Nail-Finger-4-Cut.png",
     .dust = "left_finger-4-dust.png",
     .at = {63.525955f, 746.614624f}},
    {.nail = "left_Nail-Thumb.png",
     .cut = "left_Nail-Thumb-Cut.png",
     .dust = "left_finger-5-dust.png",
     .at = {424.932373f, 622.817993f}},
    {.nail = "right_Nail-Finger-1.png",
     .cut = "right_Nail-Finger-1-Cut.png",
     .dust = "right_Finger-1-dust.png",
     .at = {422.935638f, 817.49823f}},
    {.nail = "right_Nail-Finger-2.png",
     .cut = "right_Nail-Finger-2-Cut.png",
     .dust = "right_Finger-2-dust.png",
     .at = {538.745422f, 855.435913f}},
    {.nail = "right_Nail-Finger-3.png",
     .cut = "right_Nail-Finger-3-Cut.png",
     .dust = "right_finger-3-dust.png",
     .at = {637.583069f, 829.478577f}},
    {.nail = "right_Nail-Finger-4.png",
     .cut = "right_Nail-Finger-4Cut.png",
     .dust = "right_finger-4-dust.png",
     .at = {706.46991f, 748.611389f}},
    {.nail = "right_Nail-Thumb.png",
     .cut = "right_Nail-Thumb-Cut.png",
     .dust = "right_thumb-dust.png",
     .at = {342.068451f, 624.814697f}},
}};

// Foam spots on the hands, soap_mask 1..40 (index 0 unused).
constexpr std::array<Point, Nail_Spa_Playarea::kFoamCount + 1> kFoamSpots{{
    {0, 0},
    {330.088135f, 772.572021f},
    {306.127472f, 703.685181f},
    {288.157013f, 632.801575f},
    {216.27507f, 751.606445f},
    {218.27179f, 647.777039f},
    {141.398056f, 689.70813f},
    {165.358704f, 594.863892f},
    {155.375122f, 484.045929f},
    {246.225861f, 542.949158f},
    {299.138977f, 470.068878f},
    {211.283279f, 402.180389f},
    {91.480057f, 606.844238f},
    {290.153717f, 392.196808f},
    {230.252121f, 306.33783f},
    {160.366898f, 347.270599f},
    {124.425934f, 541.950806f},
    {434.915955f, 511.001617f},
    {450.889709f, 727.645813f},
    {473.85199f, 640.788452f},
    {495.815887f, 554.929504f},
    {577.681458f, 566.909851f},
    {541.740479f, 690.706482f},
    {553.720825f, 620.821289f},
    {618.614197f, 689.70813f},
    {637.583069f, 566.909851f},
    {612.624023f, 622.817993f},
    {674.5224f, 626.811401f},
    {634.588013f, 506.009827f},
    {545.733948f, 514.995117f},
    {542.738892f, 398.186951f},
    {467.861877f, 433.129547f},
    {544.735596f, 471.067261f},
    {618.614197f, 432.131195f},
    {599.645386f, 362.245972f},
    {491.822479f, 372.229584f},
    {544.735596f, 328.301727f},
    {600.643738f, 293.359131f},
    {518.778198f, 283.375519f},
    {626.601135f, 752.604858f},
    {545.733948f, 759.593323f},
}};

// Water drops left by the shower, water_drop 1..25 (index 0 unused).
constexpr std::array<Point, Nail_Spa_Playarea::kDropCount + 1> kDropSpots{{
    {0, 0},
    {81.496437f, 676.729431f},
    {179.335754f, 561.91803f},
    {271.184906f, 538.95575f},
    {150.383301f, 507.008209f},
    {276.176697f, 402.180389f},
    {154.376724f, 395.191864f},
    {216.27507f, 389.201691f},
    {218.27179f, 691.704834f},
    {305.12912f, 669.740906f},
    {233.247177f, 573.898315f},
    {316.111115f, 480.05246f},
    {215.276703f, 497.024628f},
    {489.825775f, 578.890137f},
    {550.725769f, 563.914734f},
    {466.863495f, 669.740906f},
    {546.7323f, 694.69989f},
    {620.610962f, 726.647461f},
    {668.532227f, 602.85083f},
    {639.579773f, 522.981995f},
    {437.911041f, 496.026245f},
    {506.797913f, 506.009827f},
    {588.663452f, 475.060669f},
    {500.807739f, 427.139404f},
    {528.761841f, 357.254181f},
    {601.642151f, 393.19516f},
}};

constexpr Point kLeftHand{219.270157f, 478.055756f};
constexpr Point kRightHand{544.735596f, 491.034454f};
// Where the bottle snaps while its tip is over a hand.
constexpr engine::Vec2 kBottleOnLeft{165.0f, 470.0f};
constexpr engine::Vec2 kBottleOnRight{450.0f, 490.0f};

// Where the dust remover and the cutter wait while they stay selected.
constexpr engine::Vec2 kSelectedPark{190.948761f, -2000.0f};

constexpr float kDustSeconds = 1.0f;
constexpr float kSparkleDelay = 0.1f;
constexpr float kSparkleLock = 1.0f;

// The hand dirt under the shower: step per move; below 150 it is gone.
constexpr int kDirtStep = 3;
constexpr int kDirtFloor = 149;

// The finger whose dust the remover's own box clears (the tip cannot reach
// that far right).
constexpr int kRemoverBoxFinger = 9;

}  // namespace

std::unique_ptr<Nail_Spa_Playarea> Nail_Spa_Playarea::create() {
    return lumetta::create_layer<Nail_Spa_Playarea>();
}

std::unique_ptr<engine::Scene> Nail_Spa_Playarea::createScene() {
    return lumetta::create_scene_with<Nail_Spa_Playarea>();
}

::Setting_Playarea*& Nail_Spa_Playarea::overlay_slot() { return lumetta::Setting_Playareanail; }

// The stages in the order they are played: the four washing tools with the
// nail spa's own values, then the dust remover and the nail cutter.
void Nail_Spa_Playarea::define_stages() {
    using P = Place;
    add_stage(shampoo_bottle_stage({
        .tip_z = 500,
        .on_move = [this] { shampoo_move(); },
        .put_down_sound_when =
            [this] { return at_scale(left_lather, 1.0f) && at_scale(right_lather, 1.0f); },
    }));
    add_stage(
        scrub_stage({.tip_z = 500, .lathers = {&left_lather, &right_lather}, .foam = soap_mask}));
    // The shower starts its loop in its move step, after the hand dirt.
    add_stage(shower_stage({
        .tip_z = 500,
        .spray_at_pickup = {-40.0f, 90.0f},
        .spray_on_move = {-50.0f, 0.0f},
        .loop_on_first_move = false,
        .spray_parked_when_done = kShowerPark,
        .spray_parked_when_put_down = kSprayAway,
        .foam = soap_mask,
        .on_move = [this] { shower_move(); },
    }));
    add_stage(towel_stage({.z = 501, .drops = water_drop}));

    // Put down, the dust remover and the cutter stay selected.
    add_stage({
        .name = "dust remover",
        .icon = {.image = "Dust-Remover.png",
                 .at = {1786.0f, 200.496857f},
                 .into = &dust_remover_icon},
        .in_hand =
            {.image = "Dust-Remover.png", .at = kShowerPark, .z = 500, .into = &dust_remover},
        .tip = TipTarget{.at = kShowerPark, .scale = 0.8f, .z = 500, .into = &dust_remover_tip},
        .tool = {.tip_at_pickup = P::offset(0.0f, 0.0f),
                 .tip_on_move = P::offset(-100.0f, 0.0f),
                 .done = {.park = {.in_hand = P::at(kShowerPark)}, .sound = "cool.mp3"},
                 .down = {.park = {.in_hand = P::at(kSelectedPark), .tip = P::at(kSelectedPark)},
                          .stays_selected = true}},
        .on_move = [this] { dust_remover_move(); },
        .done_when = [this] { return all_at(finger_dust, 0.0f); },
    });

    // The last nail cut: the overlay's menu opens (or closes, if the player
    // had opened it).
    add_stage({
        .name = "nail cutter",
        .icon = {.image = "Nail-Cutter-Penal.png",
                 .at = {2086.0f, 200.496857f},
                 .into = &nail_cutter_icon},
        .in_hand =
            {.image = "Nail-Cutter-Use.png", .at = kShowerPark, .z = 500, .into = &nail_cutter},
        .tip = TipTarget{.at = kShowerPark, .scale = 0.8f, .z = 500, .into = &nail_cutter_tip},
        .tool = {.tip_at_pickup = P::offset(0.0f, 0.0f),
                 .tip_on_move = P::offset(-20.0f, -100.0f),
                 .done = {.park = {.in_hand = P::at(kShowerPark), .tip = P::at(kShowerPark)},
                          .sound = "cool.mp3",
                          .taps_settings = true},
                 .down = {.park = {.in_hand = P::at(kSelectedPark), .tip = P::at(kSelectedPark)},
                          .stays_selected = true}},
        .on_move = [this] { nail_cutter_move(); },
        .done_when = [this] { return all_nails_cut(); },
    });
}

void Nail_Spa_Playarea::build_layout() {
    add_sprite("nai_view_I-Pad-Size.png", 384.0f, 512.0f, sx, sy);
    hands = add_sprite("Hand-Joint.png", 385.0f, 483.0f, sx, sy);
    left_hand_dirt = add_sprite("Left-Hand-dust.png", 217.27507f, 520.980286f, sx, sy);
    right_hand_dirt = add_sprite("RIght-Hand-Dust.png", 544.735596f, 503.01474f, sx, sy);

    // Per hand: the cut nails first, the long nails over them; the dust of
    // all ten fingertips over both.
    for (int hand_first : {1, 6}) {
        for (int f = hand_first; f < hand_first + 5; ++f)
            cut_nail[f] =
                add_sprite(kFingers[f].cut, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);
        for (int f = hand_first; f < hand_first + 5; ++f)
            finger_nail[f] =
                add_sprite(kFingers[f].nail, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);
    }
    for (int f = 1; f <= kFingerCount; ++f)
        finger_dust[f] =
            add_sprite(kFingers[f].dust, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);

    add_panel_backdrops(0.0f);

    left_lather = add_sprite("Shampoo-on-Hand.png", kLeftHand.x, kLeftHand.y, 0.0f, 0.0f, 500);
    right_lather = add_sprite("Shampoo-on-Hand.png", kRightHand.x, kRightHand.y, 0.0f, 0.0f, 500);
    left_hand_target = add_sprite(kTipImage, kLeftHand.x, kLeftHand.y, sx, sy, 500);
    left_hand_target->set_visible(false);
    right_hand_target = add_sprite(kTipImage, kRightHand.x, kRightHand.y, sx, sy, 500);
    right_hand_target->set_visible(false);
    build_tool_sprites({"shampoo bottle"});

    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i] = add_sprite("Foam.png", kFoamSpots[i].x, kFoamSpots[i].y, 0.0f, 0.0f, 500);

    build_tool_sprites({"scrub", "towel"});
    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j] =
            add_sprite("Water_Drop.png", kDropSpots[j].x, kDropSpots[j].y, 0.0f, 0.0f, 500);
    // The shower, the dust remover and the cutter come last, over the drops.
}

void Nail_Spa_Playarea::TOOL_PANEL(float) {
    make_tool_panel(501);
    add_stage_icons();
}

// The bottle snaps onto the hand its tip is over; both hand tests use the
// tip placed from the touch point. Completion is tested over the right hand.
void Nail_Spa_Playarea::shampoo_move() {
    auto pour = [this](const engine::Node* hand_target, engine::Sprite* hand_lather,
                       engine::Vec2 snap) {
        if (!touches(shampoo_tip, hand_target)) return false;
        pour_at(snap);
        const engine::Vec2 lather = hand_lather->scale();
        if (lather.x < 1.0f || lather.y < 1.0f) grow(hand_lather, kLatherGrowSeconds);
        return true;
    };
    pour(left_hand_target, left_lather, kBottleOnLeft);
    if (pour(right_hand_target, right_lather, kBottleOnRight) && at_scale(left_lather, 1.0f) &&
        at_scale(right_lather, 1.0f))
        complete_stage();
}

void Nail_Spa_Playarea::shower_move() {
    // Washing a hand's dirt away stops every sound, the shower's loop too.
    for (engine::Sprite* dirt : {left_hand_dirt, right_hand_dirt})
        if (touches(shower_tip, dirt))
            fade_out(dirt, kDirtStep, kDirtFloor, OnFadedOut::StopSoundsAndHide);
    start_loop_sound();
    wash_foam_off(shower_tip, soap_mask, water_drop, kShowerSeconds);
    if (all_at_scale(water_drop, 1, kDropCount, 1.0f)) {
        // The foam without a drop (26..40) goes with the rest, at once: a
        // shrink still running would otherwise bring it back for a moment.
        for (int i = 1; i <= kFoamCount; ++i) {
            soap_mask[i]->stop_all_actions();
            soap_mask[i]->set_scale(0.0f);
        }
        // So does the dirt: the end counts the drops only, and no later tool
        // touches it.
        for (engine::Sprite* dirt : {left_hand_dirt, right_hand_dirt}) {
            dirt->set_opacity(0);
            dirt->set_visible(false);
        }
        complete_stage();
    }
}

// Each fingertip touched starts its dust shrinking; the first wipe of a
// fingertip asks for a sparkle 0.1 s later (a fingertip already wiped, or
// clean, does not: each sparkle locks input). A request while one is
// pending keeps the first, so one sparkle fires, over the last fingertip
// recorded.
void Nail_Spa_Playarea::dust_remover_move() {
    for (int f = 1; f <= kFingerCount; ++f) {
        const engine::Node* active = f == kRemoverBoxFinger ? dust_remover : dust_remover_tip;
        if (!touches(active, finger_dust[f])) continue;
        shrink(finger_dust[f], kDustSeconds);
        if (dust_wiped_[static_cast<std::size_t>(f)]) continue;
        dust_wiped_[static_cast<std::size_t>(f)] = true;
        dust_spark_x = static_cast<int>(finger_nail[f]->position_x());
        dust_spark_y = static_cast<int>(finger_nail[f]->position_y());
        LG_SCHEDULE_ONCE(naildurt_particle, kSparkleDelay);
    }
}

void Nail_Spa_Playarea::nail_cutter_move() {
    for (int f = 1; f <= kFingerCount; ++f) {
        if (!touches(nail_cutter_tip, finger_nail[f])) continue;
        finger_nail[f]->set_position(kCutAwayX, kCutAwayY);
        cut_spark_x = static_cast<int>(cut_nail[f]->position_x());
        cut_spark_y = static_cast<int>(cut_nail[f]->position_y());
        LG_SCHEDULE_ONCE(nail_cutparticle, kSparkleDelay);
    }
}

bool Nail_Spa_Playarea::all_nails_cut() const {
    for (int f = 1; f <= kFingerCount; ++f)
        if (finger_nail[f]->position_x() != kCutAwayX) return false;
    return true;
}

void Nail_Spa_Playarea::sparkle(const char* effect_file, int x, int y) {
    lock_touch(kSparkleLock);
    play_effect("pretty.mp3");
    spawn_particle_if_found(effect_file, {static_cast<float>(x), static_cast<float>(y)}, 500);
}

void Nail_Spa_Playarea::naildurt_particle(float) {
    sparkle("buffparticles.plist", dust_spark_x, dust_spark_y);
}

void Nail_Spa_Playarea::nail_cutparticle(float) {
    sparkle("filler.plist", cut_spark_x, cut_spark_y);
}
