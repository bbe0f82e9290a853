/*
 * Builds the stage rows for washing with shampoo, scrub, shower and towel, merging fixed images,
 * parking places and sounds with the values a spa passes in. Each function returns a finished row
 * and leaves adding it, and the order of play, to the caller. The move and done steps run later,
 * so they hold their own copies of the passed values, and those that use tool sprites reach them
 * through the scene, which must therefore outlive its rows.
 */
#include "scenes/care/WashingSpa.h"

#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace lumetta {

namespace {

constexpr const char* kOhWow = "ohwow.mp3";
constexpr const char* kCool = "cool.mp3";

}  // namespace

// The row has no done_when and BottleValues offers none, so a spa has to bring about the end of
// this stage by other means, such as its on_move.
CareScene::Stage WashingSpa::shampoo_bottle_stage(BottleValues own) {
    using P = Place;
    return {
        .name = "shampoo bottle",
        .icon = {.image = "Shampoo-Bottle.png", .at = {158.376724f, 230.0f}, .into = &shampoo_icon},
        .in_hand = {.image = "Shampoo-Bottle.png",
                    .at = {158.0f, -1000.0f},
                    .z = 500,
                    .rotation = 30.0f,
                    .into = &shampoo_bottle},
        .tip = TipTarget{.at = {-430.0f, 150.0f}, .z = own.tip_z, .into = &shampoo_tip},
        .tool = {.tip_at_pickup = P::offset(100.0f, 50.0f),
                 .tip_on_move = P::offset(100.0f, 50.0f),
                 .done = {.park = {.in_hand = P::at(kBottlePark), .tip = P::at(kBottlePark)},
                          .sound = kOhWow},
                 .down = {.park = {.in_hand = P::at(kBottlePark), .tip = P::offset(100.0f, 50.0f)},
                          .sound = kOhWow}},
        .on_move = std::move(own.on_move),
        .put_down_sound_when = std::move(own.put_down_sound_when),
    };
}

CareScene::Stage WashingSpa::scrub_stage(ScrubValues own) {
    using P = Place;
    const Parking park{.in_hand = P::at(kBottlePark), .tip = P::at(kBottlePark)};
    // Copied rather than moved, because both the move step and the done test need the foam; the
    // lathers serve one step and are moved into it.
    const Targets foam = own.foam;
    return {
        .name = "scrub",
        .icon = {.image = "Scrub.png", .at = {550.0f, 200.0f}, .into = &scrub_icon},
        .in_hand = {.image = "Scrub.png", .at = {550.0f, -1000.0f}, .z = 500, .into = &scrub},
        .tip = TipTarget{.at = {-430.0f, 150.0f}, .z = own.tip_z, .into = &scrub_tip},
        .tool = {.tip_at_pickup = P::offset(0.0f, 0.0f),
                 .tip_on_move = P::offset(0.0f, 0.0f),
                 .done = {.park = park, .sound = kOhWow, .slide = true},
                 .down = {.park = park, .sound = kOhWow}},
        // The tip wipes the lather away; the scrub's own box lays the foam.
        .on_move =
            [this, lathers = std::move(own.lathers), foam] {
                // The list holds addresses of sprite members, so the sprite is looked up at move
                // time and the row can be defined before the sprites are built. Lather still left
                // does not hold up the stage: the done test looks at the foam alone.
                for (engine::Sprite** lather : lathers)
                    if (touches(scrub_tip, *lather)) shrink(*lather, kScrubSeconds);
                grow_touched(scrub, foam, kScrubSeconds);
            },
        .done_when = [foam] { return all_at(foam, 1.0f); },
    };
}

CareScene::Stage WashingSpa::shower_stage(ShowerValues own) {
    // The put-down test outlives this call, so it captures a copy of the foam instead of referring
    // to own.
    const Targets foam = own.foam;
    return shower_row({
        .icon_at = {kPageWidth * sx + 175.0f, 230.496857f},
        .icon_into = &shower_icon,
        .into = &shower,
        .tip_z = own.tip_z,
        .tip_into = &shower_tip,
        .spray_into = &shower_spray,
        .spray_at_pickup = own.spray_at_pickup,
        .spray_on_move = own.spray_on_move,
        .loop_on_first_move = own.loop_on_first_move,
        .spray_parked_when_done = own.spray_parked_when_done,
        .spray_parked_when_put_down = own.spray_parked_when_put_down,
        .put_down_sound_when = [foam] { return all_at(foam, 0.0f); },
        .on_move = std::move(own.on_move),
        .done_when = std::move(own.done_when),
    });
}

CareScene::Stage WashingSpa::towel_stage(TowelValues own) {
    using P = Place;
    // A dry drop is one at scale 0. The touch test uses the towel sprite itself, since this row
    // has no tip.
    const Targets drops = own.drops;
    const Parking park{.in_hand = P::at(kShowerPark)};
    return {
        .name = "towel",
        .icon = {.image = "Towel-Penal.png",
                 .at = {kPageWidth * sx + 550.53717f, 200.0f},
                 .into = &towel_icon},
        .in_hand = {.image = "Towel-Use.png", .at = {550.0f, -1000.0f}, .z = own.z, .into = &towel},
        .tool = {.arms_loop_sound = true,
                 .loop_sound = "towel_playing.mp3",
                 .loop_on_first_move = true,
                 .done = {.park = park, .sound = kCool, .slide = true, .full_screen_ad = true},
                 .down = {.park = park, .sound = kCool}},
        .on_move = [this, drops] { shrink_touched(towel, drops, kTowelSeconds); },
        .done_when = [drops] { return all_at(drops, 0.0f); },
    };
}

void WashingSpa::pour_at(engine::Vec2 at) {
    shampoo_bottle->set_position(at);
    // The angle is absolute, so repeated calls do not add up: from the 30 degrees set in the
    // bottle's row it turns 30 more to reach 60, and a later call leaves it at 60.
    shampoo_bottle->run_action(engine::act::rotate_to(0.5f, kBottlePourAngle));
}

}  // namespace lumetta
