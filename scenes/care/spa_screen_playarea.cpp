#include "scenes/care/spa_screen_playarea.h"

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kStar = "1471709227_Star Red.png";

struct Point {
    float x, y;
};

struct BrowHair {
    const char* image;
    Point at;
    float rotation;
};

constexpr BrowHair kBrowHairs[] = {
    {"Hair-1_Right-Wyw-Brow.png", {268.189819f, 731.639282f}, 0.0f},
    {"Hair-2_Left-Eye-Brow.png", {284.163544f, 724.650757f}, 0.0f},
    {"hair-3_Left-Eye-Brow.png", {333.083221f, 717.66217f}, 180.0f},
    {"Hair-1_Right-Wyw-Brow.png", {452.886414f, 711.672058f}, 0.0f},
    {"Hair-2_Right-Eye-Brow.png", {487.829071f, 722.654053f}, 0.0f},
    {"Hair-3_Right-Eye-Brow.png", {526.765137f, 717.66217f}, 0.0f},
};

constexpr Point kPimpleSpots[] = {
    {395.979919f, 723.652344f}, {323.099609f, 722.668762f}, {361.037323f, 601.852417f},
    {468.860199f, 495.027924f}, {398.974976f, 403.178741f}, {290.232437f, 491.034454f},
};

constexpr Point kDropSpots[] = {
    {370.99469f, 680.696655f}, {500.0f, 480.0f}, {420.912689f, 505.011505f},
    {350.025818f, 550.896729f}, {265.165192f, 500.914734f},
};

// Parking places of the tools (far below the screen).
constexpr float kParkY = -2000.0f;
constexpr float kApplierParkX = 154.376724f;
constexpr float kShowerParkX = 414.948761f;
constexpr float kTweezersParkX = 660.53717f;
constexpr float kRemoverParkX = 665.53717f;
constexpr float kSteamerParkX = 190.948761f;
constexpr float kSteamParkX = 170.948761f;

// Panel icons, by creation order.
enum Icon {
    kIconApplier = 1,
    kIconShower,
    kIconDarkRemover,
    kIconTweezers,
    kIconPimpleRemover,
    kIconPlate,
    kIconDotRemover,
    kIconCream,
    kIconShower2,
    kIconCucumberPlate,
    kIconLeftSlice,
    kIconRightSlice,
    kIconSteamer,
};

}  // namespace

std::unique_ptr<spa_screen_playarea> spa_screen_playarea::create() {
    return lumetta::create_layer<spa_screen_playarea>();
}

std::unique_ptr<engine::Scene> spa_screen_playarea::createScene() {
    return lumetta::create_scene_with<spa_screen_playarea>();
}

bool spa_screen_playarea::init() {
    if (!begin_care_build()) return false;
    build_layout();
    TOOL_PANEL(1.0f);
    define_tools();
    end_care_build(lumetta::Setting_Playarea);
    return true;
}

void spa_screen_playarea::build_layout() {
    add_sprite("spa_I Pad Size.png", 384.0f, 512.0f, sx, sy);
    add_sprite("Eye-White-Part.png", 383.001221f, 642.785156f, sx, sy);
    add_sprite("Eye-Ball.png", 382.002869f, 634.79834f, sx, sy);
    add_sprite("spa_character.png", 385.0f, 483.0f, sx, sy);
    add_sprite("Towel.png", 376.012695f, 785.563843f, sx, sy);
    add_sprite("Lips 1_Use.png", 385.996307f, 479.054138f, sx, sy);
    add_panel_backdrops(-10.0f);
    dirt_mask = add_sprite("Face-Dirty-Mask.png", 384.997955f, 608.841003f, sx, sy);

    for (int i = 1; i <= 6; ++i) {
        const BrowHair& b = kBrowHairs[i - 1];
        brow_hair[i] = add_sprite(b.image, b.at.x, b.at.y, sx, sy);
        brow_hair[i]->set_rotation(b.rotation);
    }
    for (int i = 1; i <= 6; ++i) pimple_red[i] = add_sprite_raw("Pimple-Red-Part.png", 2000.0f, 2000.0f, sx, sy);
    for (int i = 1; i <= 6; ++i) pimple[i] = add_sprite_raw("Pimple.png", 2000.0f, 2000.0f, sx, sy);
    for (int i = 1; i <= 6; ++i) {
        const Point& p = kPimpleSpots[i - 1];
        pimple_red[i]->set_position(p.x * sx, p.y * sy);
        pimple[i]->set_position(p.x * sx, p.y * sy);
    }

    left_dark_part = add_sprite("Left Eye Dark part.png", 281.168488f, 620.821289f, sx, sy);
    right_dark_part = add_sprite("Right Eye Dark Part.png", 485.832306f, 621.819641f, sx, sy);
    face_mask = add_sprite("Face Mask.png", 394.981567f, 598.857361f, sx, sy);
    face_mask->set_opacity(0);

    applier_tip = add_sprite(kStar, -430.0f, 150.0f, sx * 0.7f, sy * 0.7f);
    applier_tip->set_visible(false);
    applier = add_sprite("Applier.png", 158.0f, -1000.0f, sx, sy, 500);

    for (int j = 1; j <= 5; ++j) water_drop[j] = add_sprite_raw("Water_Drop.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    for (int j = 1; j <= 5; ++j) water_drop[j]->set_position(kDropSpots[j - 1].x * sx, kDropSpots[j - 1].y * sy);

    shower_tip = add_sprite(kStar, kShowerParkX, kParkY, sx * 0.8f, sy * 0.8f);
    shower_tip->set_visible(false);
    shower = add_sprite("Shower.png", kShowerParkX, kParkY, sx, sy, 500);
    shower_spray = add_particle("shower_particle.plist", kShowerParkX, kParkY, sx, sy, 500);

    dark_remover_tip = add_sprite(kStar, 255.211121f, 5400.952454f, sx, sy, 101);
    dark_remover_tip->set_visible(false);
    dark_remover = add_sprite("Eye Dark Part Remover.png", kRemoverParkX, kParkY, sx, sy, 101);

    pimple_remover_tip = add_sprite(kStar, kRemoverParkX, kParkY, sx * 0.8f, sy * 0.8f);
    pimple_remover_tip->set_visible(false);
    pimple_remover = add_sprite("Pimple Remover_Use.png", kRemoverParkX, kParkY, sx, sy, 500);

    tweezers_tip = add_sprite(kStar, kRemoverParkX, kParkY, sx * 0.7f, sy * 0.7f);
    tweezers_tip->set_visible(false);
    tweezers = add_sprite("Twizzer_use 2.png", kRemoverParkX, kParkY, sx, sy, 500);

    dot_remover_tip = add_sprite(kStar, kRemoverParkX, kParkY, sx * 0.8f, sy * 0.8f);
    dot_remover_tip->set_visible(false);
    dot_remover = add_sprite("Pimple Dot remover.png", kRemoverParkX, kParkY, sx, sy, 500);

    cream_mask = add_sprite("Cream 2 Face mask.png", 394.981567f, 598.857361f, sx, sy);
    cream_mask->set_opacity(0);

    cream_applier_tip = add_sprite(kStar, 364.03241f, kParkY, sx * 0.8f, sy * 0.8f);
    cream_applier_tip->set_visible(false);
    cream_applier = add_sprite("Cream 2 Applier.png", 364.03241f, kParkY, sx, sy, 500);

    shower2_tip = add_sprite(kStar, 4140.948761f, kParkY, sx * 0.6f, sy * 0.6f);
    shower2_tip->set_visible(false);
    shower2 = add_sprite("Shower.png", kShowerParkX, -5000.0f, sx, sy, 500);
    shower2_spray = add_particle("shower_particle.plist", kShowerParkX, kParkY, sx, sy, 500);

    steamer = add_sprite("Stemer.png", kRemoverParkX, kParkY, sx, sy, 500);
    steam = add_particle("steam.plist", 0.0f, 0.0f, sx, sy, 501);
    steam->set_position(steamer->position_x(), steamer->position_y() - 200.0f);

    left_eye_cucumber = add_sprite("LEft Cuce Use.png", 279.171753f, 640.788452f, sx, sy, 101);
    left_eye_cucumber->set_visible(false);
    right_eye_cucumber = add_sprite("Right Cuce Use.png", 483.835602f, 639.7901f, sx, sy, 101);
    right_eye_cucumber->set_visible(false);
    left_cucumber = add_sprite("LEft Cuce Use.png", kRemoverParkX, kParkY, sx, sy, 101);
    right_cucumber = add_sprite("Right Cuce Use.png", kRemoverParkX, kParkY, sx, sy, 101);
}

void spa_screen_playarea::TOOL_PANEL(float) {
    make_tool_panel(100);
    const float page2 = 768.0f * sx;
    panel_icon[kIconApplier] = add_icon("Applier.png", 158.376724f, 180.0f);
    panel_icon[kIconShower] = add_icon("Shower.png", 550.53717f, 230.496857f);
    panel_icon[kIconDarkRemover] = add_icon("Eye Dark Part Remover.png", page2 + 154.0f, 192.549347f);
    panel_icon[kIconTweezers] = add_icon("Twizzer_use 2.png", page2 + 600.0f, 192.549347f);
    panel_icon[kIconPimpleRemover] = add_icon("Pimple Remover Penal.png", 1736.0f, 192.549347f);
    panel_icon[kIconPlate] = add_icon("Plate.png", 2136.0f, 192.549347f);
    panel_icon[kIconDotRemover] = add_icon("Pimple Dot remover.png", 2139.638855f, 222.47554f);
    panel_icon[kIconCream] = add_icon("Cream 2.png", 2458.0f, 187.549347f);
    panel_icon[kIconShower2] = add_icon("Shower.png", 2699.0f, 240.549347f);
    panel_icon[kIconCucumberPlate] = add_icon("Plate.png", 2904.0f, 200.416504f);
    panel_icon[kIconLeftSlice] = add_icon("Cuce 1 Plate.png", 2854.0f, 200.416504f);
    panel_icon[kIconRightSlice] = add_icon("Cuce 2 Plate.png", 2904.0f, 200.416504f);
    panel_icon[kIconSteamer] = add_icon("Stemer.png", 3442.0f, 230.0f);
}

// The per-stage tool records: sprites, offsets, parking places and flags.
void spa_screen_playarea::define_tools() {
    using P = Place;
    set_stage_count(11);
    const float page2 = 768.0f * sx;

    Tool& applier_t = tool_at(1);
    applier_t.icon = panel_icon[kIconApplier];
    applier_t.in_hand = applier;
    applier_t.tip = applier_tip;
    applier_t.tip_at_pickup = P::offset(0, 0);
    applier_t.tip_on_move = P::offset(0, 0);
    applier_t.loop_sound = "Cream_playing.mp3";
    applier_t.done = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .tip = P::at(kApplierParkX, kParkY),
                               .icon = {158.376724f, 180.0f}},
                      .sound = "ohwow.mp3"};
    applier_t.down = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .tip = P::offset(0, 0),
                               .icon = {158.376724f, 180.0f}}};

    Tool& shower_t = tool_at(2);
    shower_t.icon = panel_icon[kIconShower];
    shower_t.in_hand = shower;
    shower_t.tip = shower_tip;
    shower_t.effect = shower_spray;
    shower_t.tip_at_pickup = P::offset(-80, 70);
    shower_t.effect_at_pickup = P::offset(-80, 30);
    shower_t.tip_on_move = P::offset(-80, 70);
    shower_t.effect_on_move = P::offset(-35, 35);
    shower_t.arms_loop_sound = true;
    shower_t.loop_sound = "shower.mp3";
    shower_t.loop_on_first_move = true;
    const Parking shower_park{.in_hand = P::at(kShowerParkX, kParkY), .tip = P::at(kShowerParkX, kParkY),
                              .effect = P::at(kShowerParkX, kParkY), .icon = {550.53717f, 230.496857f}};
    shower_t.done = {.park = shower_park, .sound = "cool.mp3", .slide = true};
    shower_t.down = {.park = shower_park};

    Tool& dark_t = tool_at(3);
    dark_t.icon = panel_icon[kIconDarkRemover];
    dark_t.in_hand = dark_remover;
    dark_t.tip = dark_remover_tip;
    dark_t.tip_at_pickup = P::offset(-80, 70);
    dark_t.tip_on_move = P::offset(-45, 40);
    dark_t.arms_loop_sound = true;
    dark_t.done = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .icon = {page2 + 154.0f, 167.549347f}},
                   .sound = "ohwow.mp3",
                   .stop_sounds = false};
    dark_t.down = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .tip = P::at(page2 + 154.0f, 192.549347f),
                            .icon = {page2 + 154.0f, 192.549347f}},
                   .stop_sounds = false,
                   .stays_selected = true};

    Tool& tweezers_t = tool_at(4);
    tweezers_t.icon = panel_icon[kIconTweezers];
    tweezers_t.in_hand = tweezers;
    tweezers_t.tip = tweezers_tip;
    tweezers_t.tip_on_move = P::offset(-50, 50);
    tweezers_t.arms_loop_sound = true;
    const Parking tweezers_park{.in_hand = P::at(kTweezersParkX, kParkY), .tip = P::at(kTweezersParkX, kParkY),
                                .icon = {page2 + 600.0f, 177.549347f}};
    tweezers_t.done = {.park = tweezers_park, .sound = "ohwow.mp3", .star_burst = false, .slide = true};
    tweezers_t.down = {.park = tweezers_park};

    Tool& pimple_t = tool_at(5);
    pimple_t.icon = panel_icon[kIconPimpleRemover];
    pimple_t.in_hand = pimple_remover;
    pimple_t.tip = pimple_remover_tip;
    pimple_t.tip_on_move = P::offset(-120, 30);
    pimple_t.arms_loop_sound = true;
    const Parking pimple_park{.in_hand = P::at(kRemoverParkX, kParkY), .tip = P::at(kRemoverParkX, kParkY),
                              .icon = {1736.0f, 177.549347f}};
    pimple_t.done = {.park = pimple_park, .sound = "ohwow.mp3"};
    pimple_t.down = {.park = pimple_park};

    Tool& dot_t = tool_at(6);
    dot_t.icon = panel_icon[kIconDotRemover];
    dot_t.pickup = panel_icon[kIconPlate];
    dot_t.in_hand = dot_remover;
    dot_t.tip = dot_remover_tip;
    dot_t.tip_on_move = P::offset(-50, 20);
    dot_t.arms_loop_sound = true;
    const Parking dot_park{.in_hand = P::at(kRemoverParkX, kParkY), .tip = P::at(kRemoverParkX, kParkY),
                           .icon = {2139.638855f, 222.47554f}};
    dot_t.done = {.park = dot_park, .sound = "ohwow.mp3", .slide = true};
    dot_t.down = {.park = dot_park};

    Tool& cream_t = tool_at(7);
    cream_t.icon = panel_icon[kIconCream];
    cream_t.in_hand = cream_applier;
    cream_t.tip = cream_applier_tip;
    cream_t.tip_on_move = P::offset(0, 0);
    cream_t.arms_loop_sound = true;
    cream_t.loop_sound = "Cream_playing.mp3";
    cream_t.done = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .tip = P::at(kApplierParkX, kParkY),
                             .icon = {2458.0f, 187.549347f}},
                    .sound = "ohwow.mp3"};
    cream_t.down = {.park = {.in_hand = P::at(kApplierParkX, kParkY), .tip = P::offset(0, -200),
                             .icon = {2458.0f, 187.549347f}}};

    Tool& shower2_t = tool_at(8);
    shower2_t.icon = panel_icon[kIconShower2];
    shower2_t.in_hand = shower2;
    shower2_t.tip = shower2_tip;
    shower2_t.effect = shower2_spray;
    shower2_t.tip_at_pickup = P::offset(-80, 50);
    shower2_t.effect_at_pickup = P::offset(-80, 30);
    shower2_t.tip_on_move = P::offset(-80, 40);
    shower2_t.effect_on_move = P::offset(-35, 35);
    shower2_t.arms_loop_sound = true;
    shower2_t.loop_sound = "shower.mp3";
    shower2_t.loop_on_first_move = true;
    const Parking shower2_park{.in_hand = P::at(kShowerParkX, kParkY), .tip = P::at(kShowerParkX, kParkY),
                               .effect = P::at(kShowerParkX, kParkY), .icon = {2699.0f, 240.549347f}};
    shower2_t.done = {.park = shower2_park, .sound = "cool.mp3"};
    shower2_t.down = {.park = shower2_park};

    // The slices are placed by their own move rule and end in timer
    // callbacks; putting one down leaves it selected.
    Tool& left_t = tool_at(9);
    left_t.icon = panel_icon[kIconLeftSlice];
    left_t.in_hand = left_cucumber;
    left_t.arms_loop_sound = true;
    left_t.down = {.park = {.in_hand = P::at(kIconAway.x, kIconAway.y), .icon = {2854.0f, 200.416504f}},
                   .stop_sounds = false,
                   .stays_selected = true};

    Tool& right_t = tool_at(10);
    right_t.icon = panel_icon[kIconRightSlice];
    right_t.in_hand = right_cucumber;
    right_t.arms_loop_sound = true;
    right_t.down = {.park = {.in_hand = P::at(kIconAway.x, kIconAway.y), .icon = {2904.0f, 200.416504f}},
                    .stop_sounds = false,
                    .stays_selected = true};

    Tool& steamer_t = tool_at(11);
    steamer_t.icon = panel_icon[kIconSteamer];
    steamer_t.in_hand = steamer;
    steamer_t.effect = steam;
    steamer_t.effect_on_move = P::offset(0, 30);
    steamer_t.arms_loop_sound = true;
    steamer_t.loop_sound = "steam_playing.mp3";
    steamer_t.loop_on_first_move = true;
    steamer_t.loop_stops_others = false;
    steamer_t.timed_end = true;
    const Parking steamer_park{.in_hand = P::at(kSteamerParkX, kParkY), .effect = P::at(kSteamParkX, kParkY),
                               .icon = {3442.0f, 230.0f}};
    steamer_t.done = {.park = steamer_park, .sound = "ohwow.mp3", .star_burst = false, .lock = false};
    steamer_t.down = {.park = steamer_park, .stays_selected = true};
}

// ---- per-stage rules ---------------------------------------------------------

void spa_screen_playarea::on_stage_picked_up(int stage) {
    if (stage == 10) panel_icon[kIconRightSlice]->stop_all_actions();
}

void spa_screen_playarea::on_stage_move(int stage) {
    switch (stage) {
        case 1:  // face mask on
            if (tool_touches(face_mask)) {
                start_loop_sound();
                fade_in(face_mask);
            }
            break;
        case 2:  // face mask off under the shower
            grow_touched(shower_tip, water_drop, 0.2f);
            if (tool_touches(face_mask) && fade_out(face_mask, 3, 49, OnFadedOut::StopSounds)) {
                for (int j = 1; j <= 5; ++j) water_drop[j]->set_scale(mean_scale());
                dirt_mask->set_visible(false);
            }
            break;
        case 3:  // the left shadow's box takes precedence
            if (tool_touches(left_dark_part))
                fade_out(left_dark_part, 2, 50, OnFadedOut::StopSounds);
            else if (tool_touches(right_dark_part))
                fade_out(right_dark_part, 2, 50, OnFadedOut::StopSounds);
            break;
        case 4:  // stray brow hairs
            for (int i = 1; i <= 6; ++i) {
                if (!tool_touches(brow_hair[i])) continue;
                if (i == 1) stop_all_sounds();
                pluck(brow_hair[i]);
                // Hairs already plucked poof again on every pass; spent poofs
                // leave the scene so that a long drag does not pile them up.
                spawn_particle("eyebrow.plist", tweezers_tip->position(), 0, true);
            }
            break;
        case 5:  // one pimple per move
            for (int i = 1; i <= 6; ++i) {
                if (!tool_touches(pimple[i])) continue;
                stop_all_sounds();
                shrink(pimple[i], 1.0f);
                break;
            }
            break;
        case 6:  // one red rim per move
            for (int i = 1; i <= 6; ++i) {
                if (!tool_touches(pimple_red[i])) continue;
                stop_all_sounds();
                shrink(pimple_red[i], 1.0f);
                break;
            }
            break;
        case 7:  // cream mask on
            if (tool_touches(cream_mask)) {
                start_loop_sound();
                fade_in(cream_mask);
            }
            break;
        case 8:  // cream mask off: five rounds per move
            for (int j = 1; j <= 5; ++j) {
                if (!tool_touches(cream_mask)) continue;
                water_drop[j]->set_scale(mean_scale());
                if (fade_out(cream_mask, 2, 20, OnFadedOut::Nothing)) {
                    complete_stage();
                    return;
                }
            }
            break;
        case 9:
            if (touches(left_cucumber, left_eye_cucumber)) {
                place_slice(left_cucumber, left_eye_cucumber);
                LG_SCHEDULE_ONCE(cucumber_method, 1.0f);
            }
            break;
        case 10:
            if (touches(right_cucumber, right_eye_cucumber)) {
                place_slice(right_cucumber, right_eye_cucumber);
                LG_SCHEDULE_ONCE(cucumber_method2, 2.0f);
            }
            break;
        default:  // the steamer only steams; its timer ends the stage
            break;
    }
}

bool spa_screen_playarea::stage_done(int stage) const {
    switch (stage) {
        case 1: return face_mask->opacity() == 255;
        case 2: return face_mask->opacity() == 0;
        case 3: return left_dark_part->opacity() == 0 && right_dark_part->opacity() == 0;
        case 4: return all_at_scale(brow_hair, 1, 6, 0.0f);
        case 5: return all_at_scale(pimple, 1, 6, 0.0f);
        case 6: return all_at_scale(pimple_red, 1, 6, 0.0f);
        case 7: return cream_mask->opacity() == 255;
        default: return false;  // 8 ends inside its move; 9 to 11 by timers
    }
}

void spa_screen_playarea::on_stage_completed(int stage) {
    if (stage == 2 || stage == 8) LG_SCHEDULE_ONCE(water_drop_finish, 2.0f);
}

void spa_screen_playarea::place_slice(engine::Sprite* slice, engine::Sprite* on_eye) {
    slice->set_position(kIconAway);
    on_eye->set_visible(true);
    tool_using = kNoTool;
    lock_touch(touch_lock_time);
}

// ---- timer callbacks -----------------------------------------------------------

void spa_screen_playarea::water_drop_finish(float) {
    for (int j = 1; j <= 5; ++j) shrink(water_drop[j], 1.0f);
}

void spa_screen_playarea::cucumber_method(float) {
    tool_needto_use = 10;
    panel_icon[kIconLeftSlice]->set_position(kIconAway);
    panel_icon[kIconRightSlice]->run_action(engine::act::repeat_forever(
        engine::act::sequence(engine::act::scale_to(0.5f, 0.9f), engine::act::scale_to(0.5f, 1.0f))));
}

void spa_screen_playarea::cucumber_method2(float) {
    tool_needto_use = 11;
    panel_icon[kIconRightSlice]->set_position(2904.0f, -2000.416504f);
    play_effect("cool.mp3");
    left_eye_cucumber->set_visible(false);
    right_eye_cucumber->set_visible(false);
    left_cucumber->set_visible(false);
    right_cucumber->set_visible(false);
    lock_touch(0.8f);
    slide_panel();
}
