/*
 * Runs a facial as eleven stages played in the order define_stages adds them: a mask put on and
 * showered off, shadows, brow hairs and pimples removed, a cream mask put on and showered off,
 * cucumber slices and steam. The rows tie each tool to its steps, which change the opacity or
 * scale of the face sprites made in build_layout. Those values are also the progress record, since
 * the done tests read them back. Some stages end differently: the second shower completes itself,
 * the slices advance from timer callbacks and the steamer ends on time.
 */
#include "scenes/care/spa_screen_playarea.h"

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

// A point in design units; build_layout scales it by sx and sy, directly or through add_sprite.
struct Point {
    float x, y;
};

struct BrowHair {
    const char* image;
    Point at;
    float rotation;
};

// Row order matters: entry 0 becomes brow_hair[1], the one hair whose plucking stops the sounds.
// The third entry is turned by 180 degrees.
constexpr BrowHair kBrowHairs[] = {
    {.image = "Hair-1_Right-Wyw-Brow.png", .at = {268.189819f, 731.639282f}, .rotation = 0.0f},
    {.image = "Hair-2_Left-Eye-Brow.png", .at = {284.163544f, 724.650757f}, .rotation = 0.0f},
    {.image = "hair-3_Left-Eye-Brow.png", .at = {333.083221f, 717.66217f}, .rotation = 180.0f},
    {.image = "Hair-1_Right-Wyw-Brow.png", .at = {452.886414f, 711.672058f}, .rotation = 0.0f},
    {.image = "Hair-2_Right-Eye-Brow.png", .at = {487.829071f, 722.654053f}, .rotation = 0.0f},
    {.image = "Hair-3_Right-Eye-Brow.png", .at = {526.765137f, 717.66217f}, .rotation = 0.0f},
};

// Each spot is used twice, for a red rim and for the pimple that covers it, so moving a point here
// keeps the pair together.
constexpr Point kPimpleSpots[] = {
    {395.979919f, 723.652344f}, {323.099609f, 722.668762f}, {361.037323f, 601.852417f},
    {468.860199f, 495.027924f}, {398.974976f, 403.178741f}, {290.232437f, 491.034454f},
};

constexpr Point kDropSpots[] = {
    {370.99469f, 680.696655f},  {500.0f, 480.0f},           {420.912689f, 505.011505f},
    {350.025818f, 550.896729f}, {265.165192f, 500.914734f},
};

// Parking places of the tools (far below the screen).
constexpr float kParkY = -2000.0f;
// Shared by the applier, the eye dark part remover once used or put down, and the cream applier.
constexpr engine::Vec2 kApplierPark{154.376724f, kParkY};
constexpr engine::Vec2 kTweezersPark{660.53717f, kParkY};
// Besides parking the pimple remover and the dot remover, this is where the in-hand sprites of the
// eye dark part remover, tweezers, both slices and steamer are first placed. Changing it moves
// them all.
constexpr engine::Vec2 kRemoverPark{665.53717f, kParkY};
constexpr engine::Vec2 kSteamerPark{190.948761f, kParkY};
constexpr engine::Vec2 kSteamPark{170.948761f, kParkY};
/// Where the right slice's icon goes once both slices have been used.
constexpr float kSliceIconGoneY = -2000.416504f;

}  // namespace

std::unique_ptr<spa_screen_playarea> spa_screen_playarea::create() {
    return lumetta::create_layer<spa_screen_playarea>();
}

std::unique_ptr<engine::Scene> spa_screen_playarea::createScene() {
    return lumetta::create_scene_with<spa_screen_playarea>();
}

::Setting_Playarea*& spa_screen_playarea::overlay_slot() { return lumetta::Setting_Playarea; }

// The stages in the order they are played, one row each: the panel icon,
// the tool's sprites (built where the layout places them), its record and
// its steps.
void spa_screen_playarea::define_stages() {
    using P = Place;
    // Scaled width of one panel page. The eye dark part remover and the tweezers take their icon x
    // from it; the icons of later stages use fixed numbers, so a change of page width does not
    // carry over to them.
    const float page2 = kPageWidth * sx;

    // The mask begins at opacity 0 and put_mask_on fades it in while the tip is on it. The stage
    // is done at 255, so the fade has to reach full opacity exactly.
    add_stage({
        .name = "applier",  // the face mask on
        .icon = {.image = "Applier.png", .at = {158.376724f, 180.0f}},
        .in_hand = {.image = "Applier.png", .at = {158.0f, -1000.0f}, .z = 500, .into = &applier},
        .tip = TipTarget{.at = {-430.0f, 150.0f}, .scale = 0.7f, .into = &applier_tip},
        .tool = {.tip_at_pickup = P::offset(0, 0),
                 .tip_on_move = P::offset(0, 0),
                 .loop_sound = "Cream_playing.mp3",
                 .done = {.park = {.in_hand = P::at(kApplierPark), .tip = P::at(kApplierPark)},
                          .sound = "ohwow.mp3"},
                 .down = {.park = {.in_hand = P::at(kApplierPark), .tip = P::offset(0, 0)}}},
        .on_move = [this] { put_mask_on(face_mask); },
        .done_when = [this] { return face_mask->opacity() == 255; },
    });

    add_stage(shower_row({
        .name = "shower",  // the face mask off
        .icon_at = {550.53717f, 230.496857f},
        .into = &shower,
        .tip_into = &shower_tip,
        .spray_into = &shower_spray,
        .spray_at_pickup = {-80.0f, 30.0f},
        .spray_on_move = {-35.0f, 35.0f},
        .slide_when_done = true,
        .on_move =
            [this] {
                // The drops start at scale 0, so they appear where the tip passes, whether or not
                // it is on the mask.
                grow_touched(shower_tip, water_drop, 0.2f);
                // The touch test comes first, so the mask fades only under the tip. The block
                // below runs when fade_out reports that the mask is gone.
                if (tool_touches(face_mask) && fade_out(face_mask, 3, 49, OnFadedOut::StopSounds)) {
                    // Drops the tip missed are still at scale 0; this brings all five to full size
                    // together. They stay until water_drop_finish, which on_done schedules for 2 s
                    // later.
                    for (int j = 1; j <= 5; ++j) water_drop[j]->set_scale(mean_scale());
                    dirt_mask->set_visible(false);
                }
            },
        .done_when = [this] { return face_mask->opacity() == 0; },
        .on_done = [this] { LG_SCHEDULE_ONCE(water_drop_finish, 2.0f); },
    }));

    // Put down, the remover stays selected and its tip waits on the icon's
    // home; done, the icon comes back 25 lower.
    const engine::Vec2 dark_remover_home{page2 + 154.0f, 192.549347f};
    // Both shadows must reach opacity 0, in either order. One move works on one shadow at most:
    // where the tip touches both, the right one has to wait until the tip is off the left.
    add_stage({
        .name = "eye dark part remover",
        .icon = {.image = "Eye Dark Part Remover.png", .at = dark_remover_home},
        .in_hand = {.image = "Eye Dark Part Remover.png",
                    .at = kRemoverPark,
                    .z = 101,
                    .into = &dark_remover},
        .tip = TipTarget{.at = {255.211121f, 5400.952454f}, .z = 101, .into = &dark_remover_tip},
        .tool = {.tip_at_pickup = P::offset(-80, 70),
                 .tip_on_move = P::offset(-45, 40),
                 .arms_loop_sound = true,
                 .done = {.park = {.in_hand = P::at(kApplierPark), .icon_drop = 25.0f},
                          .sound = "ohwow.mp3",
                          .stop_sounds = false},
                 .down = {.park = {.in_hand = P::at(kApplierPark), .tip = P::at(dark_remover_home)},
                          .stop_sounds = false,
                          .stays_selected = true}},
        // The left shadow's box takes precedence.
        .on_move =
            [this] {
                if (tool_touches(left_dark_part))
                    fade_out(left_dark_part, 2, 50, OnFadedOut::StopSounds);
                else if (tool_touches(right_dark_part))
                    fade_out(right_dark_part, 2, 50, OnFadedOut::StopSounds);
            },
        .done_when =
            [this] { return left_dark_part->opacity() == 0 && right_dark_part->opacity() == 0; },
    });

    // Used both when the stage is done and when the tweezers are put down, so the icon comes back
    // 15 lower in either case.
    const Parking tweezers_park{
        .in_hand = P::at(kTweezersPark), .tip = P::at(kTweezersPark), .icon_drop = 15.0f};
    add_stage({
        .name = "tweezers",  // the stray brow hairs
        .icon = {.image = "Twizzer_use 2.png", .at = {page2 + 600.0f, 192.549347f}},
        .in_hand = {.image = "Twizzer_use 2.png", .at = kRemoverPark, .z = 500, .into = &tweezers},
        .tip = TipTarget{.at = kRemoverPark, .scale = 0.7f, .into = &tweezers_tip},
        .tool = {.tip_on_move = P::offset(-50, 50),
                 .arms_loop_sound = true,
                 .done = {.park = tweezers_park,
                          .sound = "ohwow.mp3",
                          .star_burst = false,
                          .slide = true},
                 .down = {.park = tweezers_park}},
        .on_move =
            [this] {
                // There is no early exit, so one move can pluck several hairs when the tip touches
                // more than one. The pimple stages differ here, as they stop at the first spot
                // touched.
                for (int i = 1; i <= 6; ++i) {
                    if (!tool_touches(brow_hair[i])) continue;
                    // Hair 1 alone cuts the sounds. The call stands before pluck, so it cannot
                    // silence anything that pluck itself may start.
                    if (i == 1) stop_all_sounds();
                    pluck(brow_hair[i]);
                    // Hairs already plucked poof again on every pass; spent
                    // poofs leave the scene so that a long drag does not
                    // pile them up.
                    spawn_particle("eyebrow.plist", tweezers_tip->position(), 0, true);
                }
            },
        .done_when = [this] { return all_at_scale(brow_hair, 1, 6, 0.0f); },
    });

    // For the dot remover, whose icon lies on a plate and returns without a drop; the pimple
    // remover uses the parking below, with its icon 15 lower.
    const Parking remover_park{.in_hand = P::at(kRemoverPark), .tip = P::at(kRemoverPark)};
    const Parking pimple_remover_park{
        .in_hand = P::at(kRemoverPark), .tip = P::at(kRemoverPark), .icon_drop = 15.0f};
    // Only the pimples shrink here. The red rims beneath them stay behind as the targets of the
    // next stage.
    add_stage({
        .name = "pimple remover",  // one pimple per move
        .icon = {.image = "Pimple Remover Penal.png", .at = {1736.0f, 192.549347f}},
        .in_hand = {.image = "Pimple Remover_Use.png",
                    .at = kRemoverPark,
                    .z = 500,
                    .into = &pimple_remover},
        .tip = TipTarget{.at = kRemoverPark, .scale = 0.8f, .into = &pimple_remover_tip},
        .tool = {.tip_on_move = P::offset(-120, 30),
                 .arms_loop_sound = true,
                 .done = {.park = pimple_remover_park, .sound = "ohwow.mp3"},
                 .down = {.park = pimple_remover_park}},
        .on_move = [this] { shrink_first_touched(pimple); },
        .done_when = [this] { return all_at_scale(pimple, 1, 6, 0.0f); },
    });

    // Picked up from the plate; the dot remover lying on it is the icon.
    add_stage({
        .name = "pimple dot remover",  // one red rim per move
        .stand = {.image = "Plate.png", .at = {2136.0f, 192.549347f}},
        .picked_up_from_stand = true,
        .icon = {.image = "Pimple Dot remover.png", .at = {2139.638855f, 222.47554f}},
        .in_hand =
            {.image = "Pimple Dot remover.png", .at = kRemoverPark, .z = 500, .into = &dot_remover},
        .tip = TipTarget{.at = kRemoverPark, .scale = 0.8f, .into = &dot_remover_tip},
        .tool = {.tip_on_move = P::offset(-50, 20),
                 .arms_loop_sound = true,
                 .done = {.park = remover_park, .sound = "ohwow.mp3", .slide = true},
                 .down = {.park = remover_park}},
        .on_move = [this] { shrink_first_touched(pimple_red); },
        .done_when = [this] { return all_at_scale(pimple_red, 1, 6, 0.0f); },
    });

    // Works like the first stage, with the cream mask as its target: put_mask_on starts the loop
    // sound on contact, and opacity 255 ends the stage. The cream mask must start at 0 for this,
    // as build_layout makes it.
    add_stage({
        .name = "cream applier",  // the cream mask on
        .icon = {.image = "Cream 2.png", .at = {2458.0f, 187.549347f}},
        .in_hand = {.image = "Cream 2 Applier.png",
                    .at = {364.03241f, kParkY},
                    .z = 500,
                    .into = &cream_applier},
        .tip = TipTarget{.at = {364.03241f, kParkY}, .scale = 0.8f, .into = &cream_applier_tip},
        .tool = {.tip_on_move = P::offset(0, 0),
                 .arms_loop_sound = true,
                 .loop_sound = "Cream_playing.mp3",
                 .done = {.park = {.in_hand = P::at(kApplierPark), .tip = P::at(kApplierPark)},
                          .sound = "ohwow.mp3"},
                 .down = {.park = {.in_hand = P::at(kApplierPark), .tip = P::offset(0, -200)}}},
        .on_move = [this] { put_mask_on(cream_mask); },
        .done_when = [this] { return cream_mask->opacity() == 255; },
    });

    // Uses its own shower, tip and spray sprites but the same five drops as the first shower. It
    // has no done_when, because the move step calls complete_stage itself.
    add_stage(shower_row({
        .name = "second shower",  // the cream mask off
        .icon_at = {2699.0f, 240.549347f},
        .in_hand_at = {kShowerPark.x, -5000.0f},
        .into = &shower2,
        .tip_at = {4140.948761f, kParkY},
        .tip_scale = 0.6f,
        .tip_into = &shower2_tip,
        .spray_into = &shower2_spray,
        .tip_at_pickup = {-80.0f, 50.0f},
        .tip_on_move = {-80.0f, 40.0f},
        .spray_at_pickup = {-80.0f, 30.0f},
        .spray_on_move = {-35.0f, 35.0f},
        // Five rounds per move; the last one may complete the stage.
        .on_move =
            [this] {
                // The counter serves as both round number and drop number. With the tip on the
                // mask, a move therefore shows drops 1 to 5 and calls fade_out up to five times,
                // so the mask clears faster than with one call per move.
                for (int j = 1; j <= 5; ++j) {
                    if (!tool_touches(cream_mask)) continue;
                    // Needed because the drops went back to scale 0 after the first shower.
                    water_drop[j]->set_scale(mean_scale());
                    if (fade_out(cream_mask, 2, 20, OnFadedOut::Nothing)) {
                        complete_stage();
                        // Leaves the remaining rounds at once, so that a completed stage is not
                        // faded or completed a second time.
                        return;
                    }
                }
            },
        .on_done = [this] { LG_SCHEDULE_ONCE(water_drop_finish, 2.0f); },
    }));

    // The slices are placed by their own move steps and end in timer
    // callbacks; putting one down leaves it selected. The plate under both
    // slices comes with the first.
    const PutDown slice_down{
        .park = {.in_hand = P::at(kIconAway)}, .stop_sounds = false, .stays_selected = true};
    // The row has neither done_when nor a done record: the stage moves on in cucumber_method, 1 s
    // after the slice lands on the eye.
    add_stage({
        .name = "left cucumber slice",
        .stand = {.image = "Plate.png", .at = {2904.0f, 200.416504f}},
        .icon = {.image = "Cuce 1 Plate.png", .at = {2854.0f, 200.416504f}},
        .in_hand =
            {.image = "LEft Cuce Use.png", .at = kRemoverPark, .z = 101, .into = &left_cucumber},
        .tool = {.arms_loop_sound = true, .down = slice_down},
        .on_move =
            [this] {
                // The slice already lying on the eye, still invisible, marks the target, so its
                // position decides where the slice in hand must be brought.
                if (!touches(left_cucumber, left_eye_cucumber)) return;
                place_slice(left_cucumber, left_eye_cucumber);
                LG_SCHEDULE_ONCE(cucumber_method, 1.0f);
            },
    });

    // Stops the pulse that cucumber_method started on this icon; that action repeats forever and
    // does not end by itself.
    add_stage({
        .name = "right cucumber slice",
        .icon = {.image = "Cuce 2 Plate.png", .at = {2904.0f, 200.416504f}},
        .in_hand =
            {.image = "Right Cuce Use.png", .at = kRemoverPark, .z = 101, .into = &right_cucumber},
        .tool = {.arms_loop_sound = true, .down = slice_down},
        .on_pick_up = [this] { current_tool()->icon->stop_all_actions(); },  // its pulse
        .on_move =
            [this] {
                if (!touches(right_cucumber, right_eye_cucumber)) return;
                place_slice(right_cucumber, right_eye_cucumber);
                // The 2 s wait keeps both slices on the eyes for a while before cucumber_method2
                // clears them and moves to the steamer.
                LG_SCHEDULE_ONCE(cucumber_method2, 2.0f);
            },
    });

    // It only steams: its timer ends the stage.
    const Parking steamer_park{.in_hand = P::at(kSteamerPark), .effect = P::at(kSteamPark)};
    // The steam is drawn one z above the steamer, 501 over 500, and parks 20 to its left, at x
    // 170.948761 against 190.948761.
    add_stage({
        .name = "steamer",
        .icon = {.image = "Stemer.png", .at = {3442.0f, 230.0f}},
        .in_hand = {.image = "Stemer.png", .at = kRemoverPark, .z = 500, .into = &steamer},
        .effect = {.file = "steam.plist",
                   .at = {kRemoverPark.x, kParkY - 200.0f},
                   .z = 501,
                   .into = &steam},
        .tool = {.effect_on_move = P::offset(0, 30),
                 .arms_loop_sound = true,
                 .loop_sound = "steam_playing.mp3",
                 .loop_on_first_move = true,
                 .loop_stops_others = false,
                 .timed_end = true,
                 .done = {.park = steamer_park,
                          .sound = "ohwow.mp3",
                          .star_burst = false,
                          .lock = false},
                 .down = {.park = steamer_park, .stays_selected = true}},
    });
}

// Creation order matters for sprites with the same z, since later ones lie over earlier ones: eyes
// before the character, face dirt before hairs and pimples, masks after them. Keep the order when
// adding a sprite.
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
        // The sprite arrays count from 1 and the tables from 0, hence the minus one: brow_hair[1]
        // gets the entry at 268.189819, 731.639282.
        const BrowHair& b = kBrowHairs[i - 1];
        brow_hair[i] = add_sprite(b.image, b.at.x, b.at.y, sx, sy);
        brow_hair[i]->set_rotation(b.rotation);
    }
    // All six rims are made before the first pimple so that they lie underneath. Both sets start
    // at a raw holding point and get their real places in the loop after.
    for (int i = 1; i <= 6; ++i)
        pimple_red[i] = add_sprite_raw("Pimple-Red-Part.png", 2000.0f, 2000.0f, sx, sy);
    for (int i = 1; i <= 6; ++i) pimple[i] = add_sprite_raw("Pimple.png", 2000.0f, 2000.0f, sx, sy);
    for (int i = 1; i <= 6; ++i) {
        const Point& p = kPimpleSpots[i - 1];
        // set_position takes scene points, so the design point is scaled by hand here, unlike in
        // the add_sprite calls.
        pimple_red[i]->set_position(p.x * sx, p.y * sy);
        pimple[i]->set_position(p.x * sx, p.y * sy);
    }

    left_dark_part = add_sprite("Left Eye Dark part.png", 281.168488f, 620.821289f, sx, sy);
    right_dark_part = add_sprite("Right Eye Dark Part.png", 485.832306f, 621.819641f, sx, sy);
    face_mask = add_sprite("Face Mask.png", 394.981567f, 598.857361f, sx, sy);
    // Invisible but present: the applier's tip needs the sprite as a target before any of the mask
    // shows.
    face_mask->set_opacity(0);

    // The names given here and in the later calls must match the .name of rows in define_stages,
    // or the tool's sprites cannot be matched to their stage.
    build_tool_sprites({"applier"});
    for (int j = 1; j <= 5; ++j)
        water_drop[j] = add_sprite_raw("Water_Drop.png", 2000.0f, 2000.0f, 0.0f, 0.0f);
    // Scale 0 hides the drops at their spots until a shower grows them, so no visibility switch is
    // needed.
    for (int j = 1; j <= 5; ++j)
        water_drop[j]->set_position(kDropSpots[j - 1].x * sx, kDropSpots[j - 1].y * sy);

    build_tool_sprites(
        {"shower", "eye dark part remover", "pimple remover", "tweezers", "pimple dot remover"});
    cream_mask = add_sprite("Cream 2 Face mask.png", 394.981567f, 598.857361f, sx, sy);
    cream_mask->set_opacity(0);

    build_tool_sprites({"cream applier", "second shower", "steamer"});
    // Made at its final place on the eye but hidden: it is the target for the slice in hand, and
    // place_slice only has to make it visible.
    left_eye_cucumber = add_sprite("LEft Cuce Use.png", 279.171753f, 640.788452f, sx, sy, 101);
    left_eye_cucumber->set_visible(false);
    right_eye_cucumber = add_sprite("Right Cuce Use.png", 483.835602f, 639.7901f, sx, sy, 101);
    right_eye_cucumber->set_visible(false);
    // The slices in hand come last, over the eye cucumbers.
}

void spa_screen_playarea::TOOL_PANEL(float) {
    make_tool_panel(100);
    add_stage_icons();
}

// Shared by both mask stages. Off the mask it does nothing, so neither the sound nor the fade
// begins until the tip reaches the face.
void spa_screen_playarea::put_mask_on(engine::Sprite* mask) {
    if (!tool_touches(mask)) return;
    start_loop_sound();
    fade_in(mask);
}

void spa_screen_playarea::shrink_first_touched(Targets spots) {
    // Slot 0 is skipped because the spots count from 1. The lowest number wins: with the tip on
    // spots 2 and 3, this move shrinks 2 and leaves 3 alone. The shrink takes 1 s, so the stage's
    // test for scale 0 is met only some time after the last touch.
    for (std::size_t i = 1; i < spots.size(); ++i) {
        if (!tool_touches(spots[i])) continue;
        stop_all_sounds();
        shrink(spots[i], 1.0f);
        return;
    }
}

// Swaps the slice in hand for the one on the eye. The stage itself does not advance here, and the
// panel icon is left to the timer callback, which the caller must schedule afterwards.
void spa_screen_playarea::place_slice(engine::Sprite* slice, engine::Sprite* on_eye) {
    slice->set_position(kIconAway);
    on_eye->set_visible(true);
    // Lets go of the tool, so the rest of the drag no longer has a slice to move.
    tool_using = kNoTool;
    lock_touch(touch_lock_time);
}

// ---- timer callbacks -----------------------------------------------------------

void spa_screen_playarea::water_drop_finish(float) {
    // Runs for both showers. Started 2 s after a shower is done and taking 1 s, it has the drops
    // gone about 3 s after the end of the stage, back at the scale 0 they began with.
    for (int j = 1; j <= 5; ++j) shrink(water_drop[j], 1.0f);
}

void spa_screen_playarea::cucumber_method(float) {
    // Must come before advance_stage: afterwards current_tool() is the right slice, and the wrong
    // icon would be sent away.
    current_tool()->icon->set_position(kIconAway);  // the left slice's, now on its eye
    advance_stage();
    // Now the right slice's icon, which shrinks to 0.9 and returns to 1.0 once a second to invite
    // a touch, until it is picked up.
    current_tool()->icon->run_action(engine::act::repeat_forever(engine::act::sequence(
        engine::act::scale_to(0.5f, 0.9f), engine::act::scale_to(0.5f, 1.0f))));
}

void spa_screen_playarea::cucumber_method2(float) {
    // Taken before the advance, because current_tool() then means the steamer. The reference is
    // still used afterwards, so advancing must not move or destroy the tool records.
    const Tool& right_slice = *current_tool();
    advance_stage();
    // Keeps the icon's own x and changes only its height, which takes it far below the screen.
    right_slice.icon->set_position(right_slice.home.x, kSliceIconGoneY);
    play_effect("cool.mp3");
    // Uncovers the eyes for the steamer. The two slices that were in hand are already out of the
    // way and are now hidden as well.
    left_eye_cucumber->set_visible(false);
    right_eye_cucumber->set_visible(false);
    left_cucumber->set_visible(false);
    right_cucumber->set_visible(false);
    // Input is locked before the panel starts to slide, so that a touch does not land on an icon
    // in motion.
    lock_touch(0.8f);
    slide_panel();
}
