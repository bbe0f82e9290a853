/*
 * Plays an animated title scene for ten seconds and then switches to the main menu through a
 * one-shot timer. A sprite's movement and its frame loop or rocking are separate actions that run
 * side by side, so an endless one does not hold up the other. The entrances are staggered by
 * delays and have all ended by 6 s. Meanwhile the main menu's images are preloaded, and the back
 * key opens the exit dialog.
 */
#include "scenes/front/Loading_Screen.h"

#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/Action.h"
#include "engine/Events.h"
#include "scenes/front/HelloWorld.h"

namespace {

std::vector<std::string> frames(const char* pattern, int count) {
    std::vector<std::string> out;
    // Frame numbers start at 1: "Bird-%d.png" with a count of 5 gives Bird-1.png to Bird-5.png,
    // and at 0.2 s per frame one pass lasts 1 s.
    for (int i = 1; i <= count; ++i) out.push_back(lumetta::numbered(pattern, i));
    return out;
}

std::unique_ptr<engine::Action> loop_frames(const char* pattern, int count, float per_frame) {
    return engine::act::repeat_forever(engine::act::animate(frames(pattern, count), per_frame));
}

// Forever: move to `far` over `seconds`, hide, hop to `back`, show.
std::unique_ptr<engine::Action> drift(float seconds, engine::Vec2 far, engine::Vec2 back) {
    // The sprite is hidden for the 0.1 s hop, so its jump back across the screen is not seen. From
    // the second pass on it starts at `back`, which may differ from where it was created.
    return engine::act::repeat_forever(
        engine::act::sequence(engine::act::move_to(seconds, far), engine::act::hide(),
                              engine::act::move_to(0.1f, back), engine::act::show()));
}

std::unique_ptr<engine::Action> rock(float seconds, float first, float second) {
    return engine::act::repeat_forever(engine::act::sequence(
        engine::act::rotate_to(seconds, first), engine::act::rotate_to(seconds, second)));
}

}  // namespace

std::unique_ptr<Loading_Screen> Loading_Screen::create() {
    return lumetta::create_layer<Loading_Screen>();
}

std::unique_ptr<engine::Scene> Loading_Screen::createScene() {
    return lumetta::create_scene_with<Loading_Screen>();
}

bool Loading_Screen::init() {
    if (!Layer::init()) return false;
    lumetta::set_input_enabled(true);
    set_keypad_enabled(true);
    read_win_size();
    const float m = mean_scale();
    // Targets of move_to are not scaled for the screen, so design coordinates pass through here
    // first; add_sprite is handed them as they are.
    auto at = [this](float x, float y) { return engine::Vec2{x * sx, y * sy}; };

    background_ = add_sprite("Loading_Background.png", 384.0f, 512.0f, sx, sy);

    clouds_[0] = add_sprite("Cloud-1.png", 1000.0f, 680.0f, sx, sy);
    clouds_[1] = add_sprite("Cloud-2.png", -384.0f, 830.0f, sx, sy);
    clouds_[2] = add_sprite("Cloud-3.png", 1000.0f, 950.0f, sx, sy);
    clouds_[0]->run_action(drift(12.0f, at(-200, 680), at(1000, 680)));
    clouds_[1]->run_action(drift(12.0f, at(850, 830), at(-384, 830)));
    clouds_[2]->run_action(drift(12.0f, at(-200, 950), at(1000, 950)));

    trees_[0] = add_sprite("Tree-1.png", 252.216034f, 208.498505f, sx, sy);
    trees_[1] = add_sprite("Tree-2.png", 396.978241f, 235.454239f, sx, sy);
    trees_[2] = add_sprite("Tree-3.png", 528.761841f, 233.45752f, sx, sy);
    // With the anchor at the bottom centre, the trees rock about their feet instead of their
    // middles. The middle tree gets the opposite angles below, so it leans against its neighbours.
    for (engine::Sprite* tree : trees_) tree->set_anchor_point({0.5f, 0.0f});
    trees_[0]->run_action(rock(1.0f, -2.0f, 2.0f));
    trees_[1]->run_action(rock(1.0f, 2.0f, -2.0f));
    trees_[2]->run_action(rock(1.0f, -2.0f, 2.0f));

    birds_[0] = add_sprite("Bird-1.png", -30.0f, 650.772095f, sx, sy);
    birds_[1] = add_sprite("Bird-1.png", -120.0f, 700.772095f, sx, sy);
    birds_[2] = add_sprite("Bird-1.png", -210.0f, 500.772095f, sx, sy);
    // This bird first flies in from x -30; after 5 s it hops to -210 and its later passes begin
    // there.
    birds_[0]->run_action(drift(5.0f, at(770, 940), at(-210, 650)));
    birds_[1]->run_action(drift(5.5f, at(770, 740), at(-30, 650)));
    birds_[2]->run_action(drift(6.0f, at(770, 840), at(-120, 650)));
    for (engine::Sprite* bird : birds_) bird->run_action(loop_frames("Bird-%d.png", 5, 0.2f));

    title_ = add_sprite("Loding_Salon_Title.png", 384.0f, 1500.0f, sx, sy);
    // The drop from above the screen starts at 2 s and ends at 4 s, while the rocking added next
    // runs from the start.
    title_->run_action(
        engine::act::sequence(engine::act::delay(2.0f), engine::act::move_to(2.0f, at(384, 800))));
    title_->run_action(rock(1.0f, 5.0f, -5.0f));

    // Created at scale zero, the lettering stays invisible until the 3 s delay ends, then grows to
    // full size by 6 s.
    loading_ = add_sprite("Loading-1.png", 384.0f, 480.0f, 0.0f * sx, 0.0f * sy);
    loading_->run_action(
        engine::act::sequence(engine::act::delay(3.0f), engine::act::scale_to(3.0f, m)));
    loading_->run_action(loop_frames("Loading-%d.png", 4, 0.5f));

    boy_ = add_sprite("boy1.png", 800.0f, 175.552643f, sx, sy);
    boy_->run_action(engine::act::move_to(2.0f, at(642.574829f, 175.552643f)));
    boy_->run_action(loop_frames("boy%d.png", 10, 0.5f));

    girl_ = add_sprite("girl1.png", -200.0f, 175.552643f, sx, sy);
    // The delay equals the boy's walking time, so the girl sets off as he arrives and stops at 4
    // s.
    girl_->run_action(engine::act::sequence(
        engine::act::delay(2.0f), engine::act::move_to(2.0f, at(135.414459f, 175.552643f))));
    girl_->run_action(loop_frames("girl%d.png", 10, 0.5f));

    LG_SCHEDULE_ONCE(Replace_scene, kDuration);
    lumetta::preload_screen<HelloWorld>();

    register_touch_listener();
    register_key_listeners();
    return true;
}

void Loading_Screen::on_key_released(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    lumetta::ask_exit_dialog();
}

void Loading_Screen::Replace_scene(float) { lumetta::switch_to(HelloWorld::createScene()); }
