/*
 * Shows the activity hub and leads from a tap to the next scene. init places the sprites and
 * registers the touch and key listeners; on_touch_began then tests the two buttons and walks
 * kTiles. A tile that is hit leaves its burst number in particle_kind, hands on its choices,
 * starts decoding its activity's images and sets two timers. The first ends in particle, which
 * reads that number back, the second in one of the replace methods, which switches the scene. The
 * home button and the back key switch without a timer.
 */
#include "scenes/front/level_screen.h"

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/ParticleSystem.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"

// Adding an activity takes a row here, a sprite made in init and a replace method. Pointers to
// members let one static table serve any instance of the layer. Rows without pass_on keep its null
// default, which the tap handler checks. The photo row has its own preload function because that
// scene's images depend on what the girl wears.
const std::array<level_screen::Tile, 6> level_screen::kTiles{{
    {.sprite = &level_screen::spa_tile_,
     .particle_kind = 1,
     .callback = "spa_replace",
     .open = &level_screen::spa_replace,
     .preload = &lumetta::preload_screen<spa_screen_playarea>},
    {.sprite = &level_screen::hair_tile_,
     .particle_kind = 3,
     .callback = "hair_replace",
     .open = &level_screen::hair_replace,
     .preload = &lumetta::preload_screen<Hair_Spa_Screen_Playarea>},
    {.sprite = &level_screen::nail_tile_,
     .particle_kind = 1,
     .callback = "nail_replace",
     .open = &level_screen::nail_replace,
     .preload = &lumetta::preload_screen<Nail_Spa_Playarea>},
    {.sprite = &level_screen::makeup_tile_,
     .particle_kind = 2,
     .callback = "makeup_replace",
     .open = &level_screen::makeup_replace,
     .preload = &lumetta::preload_screen<Makeup_screen_playarea>},
    {.sprite = &level_screen::dress_tile_,
     .particle_kind = 3,
     .pass_on = &lumetta::pass_on_makeup,
     .callback = "dress_replace",
     .open = &level_screen::dress_replace,
     .preload = &lumetta::preload_screen<Dressup_playarea>},
    {.sprite = &level_screen::photo_tile_,
     .particle_kind = 4,
     .pass_on = &lumetta::pass_on_clothing,
     .callback = "photoview_replace",
     .open = &level_screen::photoview_replace,
     .preload = &photo_view_playarea::preload},
}};

std::unique_ptr<level_screen> level_screen::create() {
    return lumetta::create_layer<level_screen>();
}

std::unique_ptr<engine::Scene> level_screen::createScene() {
    return lumetta::create_scene_with<level_screen>();
}

bool level_screen::init() {
    if (!Layer::init()) return false;
    set_keypad_enabled(true);
    read_win_size();

    AdmobHelper::showAdFullScreen();

    background_ = add_sprite("level_Background.png", 384.0f, 512.0f, sx, sy);
    hair_tile_ = add_sprite("Level-1.png", 151.381653f, 801.524475f, sx, sy);
    spa_tile_ = add_sprite("Level-2.png", 383.001221f, 806.516296f, sx, sy);
    makeup_tile_ = add_sprite("Level-3.png", 615.619141f, 803.521179f, sx, sy);
    nail_tile_ = add_sprite("Level-6.png", 151.381653f, 512.998413f, sx, sy);
    dress_tile_ = add_sprite("Level-4.png", 383.001221f, 512.998413f, sx, sy);
    photo_tile_ = add_sprite("Level-5.png", 618.615906f, 512.998413f, sx * 1.05f, sy);
    coming_soon_ = add_sprite("Coming-Soon.png", 408.958588f, 192.524765f, sx, sy);
    video_button_ =
        add_sprite("video_ads_button.png", 720.430603f, 968.25061f, sx * 0.8f, sy * 0.8f);
    home_button_ = add_sprite("Home-Button.png", 60.0f, 970.0f, sx, sy);
    // One pulse takes 1.6 s: 0.8 s down to scale 0.9 and 0.8 s back to 1.0.
    home_button_->run_action(engine::act::repeat_forever(engine::act::sequence(
        engine::act::scale_to(0.8f, 0.9f), engine::act::scale_to(0.8f, 1.0f))));

    // The home button and the back key open the menu at once: its images are
    // decoded while the hub shows.
    lumetta::preload_screen<HelloWorld>();

    register_touch_listener();
    register_key_listeners();
    return true;
}

void level_screen::on_touch_began(engine::Vec2 point) {
    if (hit(video_button_, point)) {
        play_effect("click.mp3");
        AdmobHelper::showVideo();
        // Input goes off while the video starts; set_touch_enable turns it on again after 0.8 s.
        LG_LOCK_INPUT(set_touch_enable, 0.8f);
    }
    if (hit(home_button_, point)) {
        play_effect("click.mp3");
        lumetta::switch_to(HelloWorld::createScene());
    }

    // Each tile hit: its burst, its pass-on, the tap sound, then the burst
    // after 0.1 s and the activity after 1 s (a pending timer is not asked
    // for twice); the activity's images are decoded during that second.
    for (const Tile& tile : kTiles) {
        if (!hit(this->*tile.sprite, point)) continue;
        // The burst is drawn later, so its kind waits in the member. If a second tile is tapped
        // within the 0.1 s, the one pending burst takes the second tile's kind.
        particle_kind = tile.particle_kind;
        // Must come before the preload below: the photo view's preload picks its files by the
        // passed values, so with the old values it would decode the wrong images.
        if (tile.pass_on != nullptr) tile.pass_on();
        play_effect("level_viewtap.mp3");
        LG_SCHEDULE_ONCE(particle, 0.1f);
        if (tile.preload != nullptr) tile.preload();
        schedule_once(tile.callback, 1.0f,
                      [this, open = tile.open](float elapsed) { (this->*open)(elapsed); });
    }
}

void level_screen::on_key_released(engine::KeyCode key) {
    // Other keys are ignored.
    if (key != engine::KeyCode::Back) return;
    lumetta::switch_to(HelloWorld::createScene());
}

void level_screen::set_touch_enable(float) { lumetta::set_input_enabled(true); }

// Timer callback that turns particle_kind into a particle file. Hair and dress-up ask for 3 and
// photo view for 4, which share one file. A kind outside 1 to 4, such as the initial 0, shows
// nothing and leaves last_particle as it was.
void level_screen::particle(float) {
    const char* file = nullptr;
    switch (particle_kind) {
        case 1:
            file = "ExplodingRing.plist";
            break;
        case 2:
            file = "dress.plist";
            break;
        case 3:
        case 4:
            file = "Complete_Star_Blue_Particle.plist";
            break;
        default:
            return;
    }
    last_particle = add_particle(file, 384.0f, 512.0f, sx, sy, 5);
}

void level_screen::spa_replace(float) { lumetta::switch_to(spa_screen_playarea::createScene()); }
void level_screen::hair_replace(float) {
    lumetta::switch_to(Hair_Spa_Screen_Playarea::createScene());
}
void level_screen::nail_replace(float) { lumetta::switch_to(Nail_Spa_Playarea::createScene()); }
void level_screen::makeup_replace(float) {
    lumetta::switch_to(Makeup_screen_playarea::createScene());
}
void level_screen::dress_replace(float) { lumetta::switch_to(Dressup_playarea::createScene()); }
void level_screen::photoview_replace(float) {
    lumetta::switch_to(photo_view_playarea::createScene());
}
