/*
 * Gives screens their shared machinery for arriving, waiting for art, taking touches and keys, and
 * placing nodes. A switch replaces the running scene and then queues input back on; a waiting
 * scene polls the art gate and makes that same switch once the art is in. Within a layer,
 * read_win_size has to run before the scaled layout helpers, and register_touch_listener restarts
 * the settling period that both touches and keys are measured against.
 */
#include "app/GameLayer.h"

#include <string>

#include "app/AdmobHelper.h"
#include "app/GameInfo.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"

namespace lumetta {

void switch_to(std::unique_ptr<engine::Scene> scene) {
    auto& director = engine::Director::instance();
    director.replace_scene(std::move(scene));
    // The new screen starts with input on even when the handler that asked
    // for it goes on to lock input: that lock's timer dies with the old one.
    director.defer([] { set_input_enabled(true); });
}

namespace {

ArtGate& art_gate() {
    static ArtGate gate;
    return gate;
}

// Stands in for a screen whose art has not arrived: draws nothing, takes no
// input, and looks again every frame.
class ArtWait : public engine::Layer {
public:
    ArtWait(std::string screen, std::function<std::unique_ptr<engine::Scene>()> build)
        : screen_(std::move(screen)), build_(std::move(build)) {}

    void start() {
        // Reported once here and taken back once in look, just before the switch, however many
        // frames pass between.
        if (art_gate().waiting) art_gate().waiting(true);
        look();
    }

private:
    void look() {
        // Each look is a fresh one-shot under the same key, so even the first check happens when
        // the timer fires, not inside start.
        schedule_once("look", 0.0f, [this](float) {
            if (!art_ready(screen_)) return look();
            if (art_gate().waiting) art_gate().waiting(false);
            switch_to(build_());
        });
    }
    std::string screen_;
    std::function<std::unique_ptr<engine::Scene>()> build_;
};

}  // namespace

void set_art_gate(ArtGate gate) { art_gate() = std::move(gate); }

bool art_ready(const std::string& screen_class) {
    // Testing for an empty function first matters: calling an empty std::function throws.
    return !art_gate().ready || art_gate().ready(screen_class);
}

std::unique_ptr<engine::Scene> art_waiting_scene(
    const std::string& screen_class, std::function<std::unique_ptr<engine::Scene>()> build) {
    auto scene = engine::Scene::create();
    auto wait = std::make_unique<ArtWait>(screen_class, std::move(build));
    if (wait->init()) scene->add(std::move(wait))->start();
    return scene;
}

void set_input_enabled(bool on) { engine::Director::instance().event_dispatcher().set_enabled(on); }

bool input_enabled() { return engine::Director::instance().event_dispatcher().is_enabled(); }

void ask_exit_dialog() {
    const double now = engine::Director::instance().elapsed();
    // After a request at 10.0 s, one at 10.3 s is dropped, while one at 10.5 s goes through
    // because 0.5 is not below 0.499999. Dropped requests do not move the time, so steady mashing
    // cannot extend the wait.
    const bool standing = exit_dialog_asked_at >= 0.0 && !touched_since_exit_dialog &&
                          now - exit_dialog_asked_at < kExitDialogStands - 1e-6;
    if (standing) return;
    exit_dialog_asked_at = now;
    touched_since_exit_dialog = false;
    AdmobHelper::exitDialog();
}

// Starting the clock here gives takes_keys_now a start time even in a layer that registers no
// touch listener.
GameLayer::GameLayer() : opened_at_(engine::Director::instance().elapsed()) {}
GameLayer::~GameLayer() = default;

bool GameLayer::takes_keys_now() const {
    return engine::Director::instance().elapsed() - opened_at_ >= kSettleSeconds - 1e-6;
}

// The axes scale separately: a 1536 x 1536 window gives sx 2 and sy 1.5. Until this runs both are
// 1.
void GameLayer::read_win_size() {
    win_size = engine::Director::instance().win_size();
    sx = win_size.width / kDesignSize.width;
    sy = win_size.height / kDesignSize.height;
}

void GameLayer::register_touch_listener() {
    auto& director = engine::Director::instance();
    opened_at_ = director.elapsed();
    auto listener = std::make_unique<engine::TouchListener>();
    listener->swallow = false;
    listener->on_began = [this, &director](engine::Touch& t) {
        // Set before the settling test, so a touch too early to act still ends a standing exit
        // request.
        touched_since_exit_dialog = true;  // no dialog covers the game
        // Not claimed: its moves and its end do not reach the screen either.
        // (A little slack for the frame clock's rounding.)
        if (director.elapsed() - opened_at_ < kSettleSeconds - 1e-6) return false;
        on_touch_began(t.location);
        return true;
    };
    listener->on_moved = [this](engine::Touch& t) { on_touch_moved(t.location); };
    listener->on_ended = [this](engine::Touch& t) { on_touch_ended(t.location); };
    add_touch_listener(std::move(listener));
}

void GameLayer::register_key_listeners() {
    // The layer's own key handling is switched on by set_keypad_enabled; the
    // second listener answers nothing.
    add_key_listener(std::make_unique<engine::KeyListener>());
}

void GameLayer::on_touch_began(engine::Vec2) {}
void GameLayer::on_touch_moved(engine::Vec2) {}
void GameLayer::on_touch_ended(engine::Vec2) {}

void GameLayer::lock_input(float seconds, std::string_view callback, TimerCallback unlock) {
    set_input_enabled(false);
    // A caller's own unlock has to switch input back on itself.
    if (!unlock) unlock = [](float) { set_input_enabled(true); };
    // A 1 s lock asked for again under the same name after 0.4 s still lifts at 1 s, not at 1.4 s.
    schedule_once(callback, seconds, std::move(unlock));
}

// Only the position is scaled: at sx 2, x 384 lands at 768 while scale_x is used as given, so the
// caller must work the design factor into it if the size should follow the window.
engine::Sprite* GameLayer::add_sprite(const std::string& file, float x, float y, float scale_x,
                                      float scale_y, int z) {
    return add_sprite_raw(file, x * sx, y * sy, scale_x, scale_y, z);
}

engine::Sprite* GameLayer::add_sprite_raw(const std::string& file, float x, float y, float scale_x,
                                          float scale_y, int z) {
    auto sprite = engine::Sprite::create(file);
    sprite->set_position(x, y);
    sprite->set_scale(scale_x, scale_y);
    return add(std::move(sprite), z);
}

engine::ParticleSystem* GameLayer::add_particle(const std::string& file, float x, float y,
                                                float scale_x, float scale_y, int z) {
    auto particle = engine::ParticleSystem::create(file);
    particle->set_position(x * sx, y * sy);
    particle->set_scale(scale_x, scale_y);
    return add(std::move(particle), z);
}

namespace {
GameLayer::HitWitness& hit_witness() {
    static GameLayer::HitWitness witness;
    return witness;
}
}  // namespace

void GameLayer::set_hit_witness(HitWitness witness) { hit_witness() = std::move(witness); }

// A null node is a miss and is not reported to the witness.
bool GameLayer::hit(const engine::Node* node, engine::Vec2 point) {
    if (const HitWitness& witness = hit_witness(); witness && node != nullptr) witness(node);
    return node != nullptr && node->bounding_box().contains_point(point);
}

void GameLayer::preload_images(const std::vector<std::string>& files) {
    engine::TextureCache::instance().preload_own(files, class_name());
}

unsigned GameLayer::play_effect(const std::string& file, bool loop) {
    return engine::Audio::instance().play_effect(file, loop);
}

// "item%d.png" with 7 gives "item7.png". Only the first "%d" is filled, a pattern without one
// comes back unchanged, and null gives an empty string.
std::string numbered(const char* pattern, int n) {
    // Asset patterns carry one "%d"; filled by hand so no format string is
    // ever built from data.
    std::string out = pattern != nullptr ? pattern : "";
    const auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

// A value of 10 still fills the pattern; 0 or 11 takes default_image, which must then not be null,
// since a std::string cannot be built from null.
std::string passed_image(int pass_value, const char* pattern, const char* default_image) {
    return is_passed_item(pass_value) ? numbered(pattern, pass_value) : std::string(default_image);
}

}  // namespace lumetta
