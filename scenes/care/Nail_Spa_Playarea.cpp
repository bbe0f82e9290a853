#include "scenes/care/Nail_Spa_Playarea.h"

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

struct Finger {
    const char* nail;
    const char* cut;
    const char* dust;
    Point at;
};

// The fingertips, 1..5 left hand (5 the thumb), 6..10 right hand (10 the
// thumb). The file names are the art's own, case and all.
constexpr std::array<Finger, Nail_Spa_Playarea::kFingerCount + 1> kFingers{{
    {nullptr, nullptr, nullptr, {0, 0}},
    {"left_Nail-Finger-1.png", "left_Nail-Finger-1-Cut.png", "left_Finger-1-dust.png", {347.060242f, 817.49823f}},
    {"left_Nail-Finger-2.png", "left_Nail-Finger-2-Cut.png", "left_finger-2-dust.png", {231.250473f, 853.439209f}},
    {"left_Nail-Finger-3.png", "left_Nail-Finger-3-Cut.png", "left_finger-3-dust.png", {132.412827f, 829.478577f}},
    {"left_Nail-Finger-4.png", "left_Nail-Finger-4-Cut.png", "left_finger-4-dust.png", {63.525955f, 746.614624f}},
    {"left_Nail-Thumb.png", "left_Nail-Thumb-Cut.png", "left_finger-5-dust.png", {424.932373f, 622.817993f}},
    {"right_Nail-Finger-1.png", "right_Nail-Finger-1-Cut.png", "right_Finger-1-dust.png", {422.935638f, 817.49823f}},
    {"right_Nail-Finger-2.png", "right_Nail-Finger-2-Cut.png", "right_Finger-2-dust.png", {538.745422f, 855.435913f}},
    {"right_Nail-Finger-3.png", "right_Nail-Finger-3-Cut.png", "right_finger-3-dust.png", {637.583069f, 829.478577f}},
    {"right_Nail-Finger-4.png", "right_Nail-Finger-4Cut.png", "right_finger-4-dust.png", {706.46991f, 748.611389f}},
    {"right_Nail-Thumb.png", "right_Nail-Thumb-Cut.png", "right_thumb-dust.png", {342.068451f, 624.814697f}},
}};

// Foam spots on the hands, soap_mask 1..40 (index 0 unused).
constexpr std::array<Point, Nail_Spa_Playarea::kFoamCount + 1> kFoamSpots{{
    {0, 0},
    {330.088135f, 772.572021f}, {306.127472f, 703.685181f}, {288.157013f, 632.801575f},
    {216.27507f, 751.606445f},  {218.27179f, 647.777039f},  {141.398056f, 689.70813f},
    {165.358704f, 594.863892f}, {155.375122f, 484.045929f}, {246.225861f, 542.949158f},
    {299.138977f, 470.068878f}, {211.283279f, 402.180389f}, {91.480057f, 606.844238f},
    {290.153717f, 392.196808f}, {230.252121f, 306.33783f},  {160.366898f, 347.270599f},
    {124.425934f, 541.950806f}, {434.915955f, 511.001617f}, {450.889709f, 727.645813f},
    {473.85199f, 640.788452f},  {495.815887f, 554.929504f}, {577.681458f, 566.909851f},
    {541.740479f, 690.706482f}, {553.720825f, 620.821289f}, {618.614197f, 689.70813f},
    {637.583069f, 566.909851f}, {612.624023f, 622.817993f}, {674.5224f, 626.811401f},
    {634.588013f, 506.009827f}, {545.733948f, 514.995117f}, {542.738892f, 398.186951f},
    {467.861877f, 433.129547f}, {544.735596f, 471.067261f}, {618.614197f, 432.131195f},
    {599.645386f, 362.245972f}, {491.822479f, 372.229584f}, {544.735596f, 328.301727f},
    {600.643738f, 293.359131f}, {518.778198f, 283.375519f}, {626.601135f, 752.604858f},
    {545.733948f, 759.593323f},
}};

// Water drops left by the shower, water_drop 1..25 (index 0 unused).
constexpr std::array<Point, Nail_Spa_Playarea::kDropCount + 1> kDropSpots{{
    {0, 0},
    {81.496437f, 676.729431f},  {179.335754f, 561.91803f},  {271.184906f, 538.95575f},
    {150.383301f, 507.008209f}, {276.176697f, 402.180389f}, {154.376724f, 395.191864f},
    {216.27507f, 389.201691f},  {218.27179f, 691.704834f},  {305.12912f, 669.740906f},
    {233.247177f, 573.898315f}, {316.111115f, 480.05246f},  {215.276703f, 497.024628f},
    {489.825775f, 578.890137f}, {550.725769f, 563.914734f}, {466.863495f, 669.740906f},
    {546.7323f, 694.69989f},    {620.610962f, 726.647461f}, {668.532227f, 602.85083f},
    {639.579773f, 522.981995f}, {437.911041f, 496.026245f}, {506.797913f, 506.009827f},
    {588.663452f, 475.060669f}, {500.807739f, 427.139404f}, {528.761841f, 357.254181f},
    {601.642151f, 393.19516f},
}};

constexpr Point kLeftHand{219.270157f, 478.055756f};
constexpr Point kRightHand{544.735596f, 491.034454f};
// Where the bottle snaps while its tip is over a hand.
constexpr Point kBottleOnLeft{165.0f, 470.0f};
constexpr Point kBottleOnRight{450.0f, 490.0f};
constexpr float kBottlePourAngle = 60.0f;

constexpr const char* kTipImage = "1471709227_Star Red.png";
constexpr const char* kOhWow = "ohwow.mp3";
constexpr const char* kCool = "cool.mp3";

// Parking places of the tools (raw scene points).
constexpr Point kBottlePark{154.376724f, -2000.0f};
constexpr Point kShowerPark{414.948761f, -2000.0f};
constexpr Point kSprayAway{2000.0f, -2000.0f};
constexpr Point kSelectedPark{190.948761f, -2000.0f};

// Durations of the gradual changes per tool.
constexpr float kLatherGrowSeconds = 0.5f;
constexpr float kScrubSeconds = 1.0f;
constexpr float kShowerSeconds = 0.5f;
constexpr float kTowelSeconds = 0.5f;
constexpr float kDustSeconds = 1.0f;
constexpr float kSparkleDelay = 0.1f;
constexpr float kSparkleLock = 1.0f;

// The hand dirt under the shower: step per move; below 150 it is gone.
constexpr int kDirtStep = 3;
constexpr int kDirtFloor = 149;

// The stages whose tools sparkle.
constexpr int kDustStage = 5;
constexpr int kCutStage = 6;

// The finger whose dust the remover's own box clears (the tip cannot reach
// that far right).
constexpr int kRemoverBoxFinger = 9;

Place at(Point p) { return Place::at(p.x, p.y); }

}  // namespace

std::unique_ptr<Nail_Spa_Playarea> Nail_Spa_Playarea::create() { return lumetta::create_layer<Nail_Spa_Playarea>(); }

std::unique_ptr<engine::Scene> Nail_Spa_Playarea::createScene() {
    return lumetta::create_scene_with<Nail_Spa_Playarea>();
}

bool Nail_Spa_Playarea::init() {
    if (!begin_care_build()) return false;
    build_layout();
    TOOL_PANEL(1.0f);
    build_tools();
    end_care_build(lumetta::Setting_Playareanail);
    return true;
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
            cut_nail[f] = add_sprite(kFingers[f].cut, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);
        for (int f = hand_first; f < hand_first + 5; ++f)
            finger_nail[f] = add_sprite(kFingers[f].nail, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);
    }
    for (int f = 1; f <= kFingerCount; ++f)
        finger_dust[f] = add_sprite(kFingers[f].dust, kFingers[f].at.x, kFingers[f].at.y, sx, sy, 500);

    add_panel_backdrops(0.0f);

    left_lather = add_sprite("Shampoo-on-Hand.png", kLeftHand.x, kLeftHand.y, 0.0f, 0.0f, 500);
    right_lather = add_sprite("Shampoo-on-Hand.png", kRightHand.x, kRightHand.y, 0.0f, 0.0f, 500);
    left_hand_target = add_sprite(kTipImage, kLeftHand.x, kLeftHand.y, sx, sy, 500);
    left_hand_target->set_visible(false);
    right_hand_target = add_sprite(kTipImage, kRightHand.x, kRightHand.y, sx, sy, 500);
    right_hand_target->set_visible(false);
    shampoo_tip = add_sprite(kTipImage, -430.0f, 150.0f, sx, sy, 500);
    shampoo_tip->set_visible(false);
    shampoo_bottle = add_sprite("Shampoo-Bottle.png", 158.0f, -1000.0f, sx, sy, 500);
    shampoo_bottle->set_rotation(30.0f);

    for (int i = 1; i <= kFoamCount; ++i)
        soap_mask[i] = add_sprite("Foam.png", kFoamSpots[i].x, kFoamSpots[i].y, 0.0f, 0.0f, 500);

    scrub_tip = add_sprite(kTipImage, -430.0f, 150.0f, sx, sy, 500);
    scrub_tip->set_visible(false);
    scrub = add_sprite("Scrub.png", 550.0f, -1000.0f, sx, sy, 500);
    towel = add_sprite("Towel-Use.png", 550.0f, -1000.0f, sx, sy, 501);

    for (int j = 1; j <= kDropCount; ++j)
        water_drop[j] = add_sprite("Water_Drop.png", kDropSpots[j].x, kDropSpots[j].y, 0.0f, 0.0f, 500);

    shower_tip = add_sprite(kTipImage, kShowerPark.x, kShowerPark.y, sx * 0.8f, sy * 0.8f, 500);
    shower_tip->set_visible(false);
    shower = add_sprite("Shower.png", kShowerPark.x, kShowerPark.y, sx, sy, 500);
    shower_spray = add_particle("shower_particle.plist", kShowerPark.x, kShowerPark.y, sx, sy, 500);
    dust_remover_tip = add_sprite(kTipImage, kShowerPark.x, kShowerPark.y, sx * 0.8f, sy * 0.8f, 500);
    dust_remover_tip->set_visible(false);
    dust_remover = add_sprite("Dust-Remover.png", kShowerPark.x, kShowerPark.y, sx, sy, 500);
    nail_cutter_tip = add_sprite(kTipImage, kShowerPark.x, kShowerPark.y, sx * 0.8f, sy * 0.8f, 500);
    nail_cutter_tip->set_visible(false);
    nail_cutter = add_sprite("Nail-Cutter-Use.png", kShowerPark.x, kShowerPark.y, sx, sy, 500);
}

void Nail_Spa_Playarea::TOOL_PANEL(float) {
    make_tool_panel(501);
    shampoo_icon = add_icon("Shampoo-Bottle.png", 158.376724f, 230.0f);
    scrub_icon = add_icon("Scrub.png", 550.0f, 200.0f);
    shower_icon = add_icon("Shower.png", kPageWidth * sx + 175.0f, 230.496857f);
    towel_icon = add_icon("Towel-Penal.png", kPageWidth * sx + 550.53717f, 200.0f);
    dust_remover_icon = add_icon("Dust-Remover.png", 1786.0f, 200.496857f);
    nail_cutter_icon = add_icon("Nail-Cutter-Penal.png", 2086.0f, 200.496857f);
}

// The per-stage records: which sprites each tool moves, where they follow
// the finger, where they are parked and what completing or putting down does.
void Nail_Spa_Playarea::build_tools() {
    set_stage_count(6);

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

    // The shower starts its loop in its move block, after the hand dirt.
    Tool& rinse = tool_at(3);
    rinse.icon = shower_icon;
    rinse.in_hand = shower;
    rinse.tip = shower_tip;
    rinse.effect = shower_spray;
    rinse.tip_at_pickup = Place::offset(-80.0f, 70.0f);
    rinse.tip_on_move = Place::offset(-80.0f, 70.0f);
    rinse.effect_at_pickup = Place::offset(-40.0f, 90.0f);
    rinse.effect_on_move = Place::offset(-50.0f, 0.0f);
    rinse.arms_loop_sound = true;
    rinse.loop_sound = "shower.mp3";
    rinse.loop_on_first_move = false;
    rinse.done.park = {at(kShowerPark), at(kShowerPark), at(kShowerPark), shower_icon->position()};
    rinse.done.sound = kCool;
    rinse.down.park = {at(kShowerPark), at(kShowerPark), at(kSprayAway), shower_icon->position()};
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

    Tool& remover = tool_at(5);
    remover.icon = dust_remover_icon;
    remover.in_hand = dust_remover;
    remover.tip = dust_remover_tip;
    remover.tip_at_pickup = Place::offset(0.0f, 0.0f);
    remover.tip_on_move = Place::offset(-100.0f, 0.0f);
    remover.done.park = {at(kShowerPark), Place::keep(), Place::keep(), dust_remover_icon->position()};
    remover.done.sound = kCool;
    remover.down.park = {at(kSelectedPark), at(kSelectedPark), Place::keep(), dust_remover_icon->position()};
    remover.down.stays_selected = true;

    Tool& cutter = tool_at(6);
    cutter.icon = nail_cutter_icon;
    cutter.in_hand = nail_cutter;
    cutter.tip = nail_cutter_tip;
    cutter.tip_at_pickup = Place::offset(0.0f, 0.0f);
    cutter.tip_on_move = Place::offset(-20.0f, -100.0f);
    cutter.done.park = {at(kShowerPark), at(kShowerPark), Place::keep(), nail_cutter_icon->position()};
    cutter.done.sound = kCool;
    // The last nail is cut: the overlay's menu opens (or closes, if the
    // player had opened it).
    cutter.done.taps_settings = true;
    cutter.down.park = {at(kSelectedPark), at(kSelectedPark), Place::keep(), nail_cutter_icon->position()};
    cutter.down.stays_selected = true;
}

void Nail_Spa_Playarea::on_stage_move(int stage) {
    switch (stage) {
        case 1: shampoo_move(); break;
        case 2: scrub_move(); break;
        case 3: shower_move(); break;
        case 4: towel_move(); break;
        case 5: dust_remover_move(); break;
        case 6: nail_cutter_move(); break;
        default: break;
    }
}

// The bottle snaps onto the hand its tip is over; both hand tests use the
// tip placed from the touch point. Completion is tested over the right hand.
void Nail_Spa_Playarea::shampoo_move() {
    auto pour = [this](const engine::Node* hand_target, engine::Sprite* hand_lather, Point snap) {
        if (!touches(shampoo_tip, hand_target)) return false;
        shampoo_bottle->set_position(snap.x, snap.y);
        shampoo_bottle->run_action(engine::act::rotate_to(0.5f, kBottlePourAngle));
        if (hand_lather->scale() < 1.0f) grow(hand_lather, kLatherGrowSeconds);
        return true;
    };
    pour(left_hand_target, left_lather, kBottleOnLeft);
    if (pour(right_hand_target, right_lather, kBottleOnRight) && at_scale(left_lather, 1.0f) &&
        at_scale(right_lather, 1.0f))
        complete_stage();
}

void Nail_Spa_Playarea::scrub_move() {
    if (touches(scrub_tip, left_lather)) shrink(left_lather, kScrubSeconds);
    if (touches(scrub_tip, right_lather)) shrink(right_lather, kScrubSeconds);
    grow_touched(scrub, soap_mask, kScrubSeconds);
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

void Nail_Spa_Playarea::towel_move() {
    shrink_touched(towel, water_drop, kTowelSeconds);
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

bool Nail_Spa_Playarea::stage_done(int stage) const {
    switch (stage) {
        case 2: return all_at_scale(soap_mask, 1, kFoamCount, 1.0f);
        case 4: return all_at_scale(water_drop, 1, kDropCount, 0.0f);
        case 5: return all_at_scale(finger_dust, 1, kFingerCount, 0.0f);
        case 6: return all_nails_cut();
        default: return false;  // shampoo and shower complete inside their move blocks
    }
}

bool Nail_Spa_Playarea::put_down_sound_due(int stage) const {
    switch (stage) {
        case 1: return at_scale(left_lather, 1.0f) && at_scale(right_lather, 1.0f);
        case 3: return all_at_scale(soap_mask, 1, kFoamCount, 0.0f);
        default: return stage_done(stage);
    }
}


void Nail_Spa_Playarea::sparkle(const char* effect_file, int x, int y) {
    lock_touch(kSparkleLock);
    play_effect("pretty.mp3");
    spawn_particle_if_found(effect_file, {static_cast<float>(x), static_cast<float>(y)}, 500);
}

void Nail_Spa_Playarea::naildurt_particle(float) {
    if (tool_needto_use != kDustStage) return;
    sparkle("buffparticles.plist", dust_spark_x, dust_spark_y);
}

void Nail_Spa_Playarea::nail_cutparticle(float) {
    if (tool_needto_use != kCutStage) return;
    sparkle("filler.plist", cut_spark_x, cut_spark_y);
}
