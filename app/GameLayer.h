#pragma once
// What every screen of the game shares: the factory shape, the window size
// and design factors, the touch and key wiring, the input lock and the
// layout helpers. A scene file holds only its own layout and behaviour.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {
class ParticleSystem;
}

namespace lumetta {

/// Runs the build step; null (and the half-built layer destroyed) on failure.
template <class T>
std::unique_ptr<T> create_layer() {
    auto layer = std::make_unique<T>();
    if (!layer->init()) return nullptr;
    return layer;
}

/// Where the art may still be arriving (a browser streaming the pack), the
/// platform says whether a screen's art is here; a screen whose art is not
/// waits for it, drawing nothing, instead of showing missing pictures.
struct ArtGate {
    /// True once everything a screen of `screen_class` shows has arrived.
    std::function<bool(const std::string& screen_class)> ready;
    /// A screen starts (true) or stops (false) waiting for its art.
    std::function<void(bool)> waiting;
};
/// Installs the gate (an empty one: all art is always here).
void set_art_gate(ArtGate gate);
bool art_ready(const std::string& screen_class);
/// A scene that waits until the art of `screen_class` has arrived, then
/// switches to the one `build` makes.
std::unique_ptr<engine::Scene> art_waiting_scene(
    const std::string& screen_class, std::function<std::unique_ptr<engine::Scene>()> build);

/// An engine scene holding one freshly built T at z 0. Every screen starts
/// with input on, whatever lock the screen it replaces left behind.
template <class T>
std::unique_ptr<engine::Scene> create_scene_with() {
    const std::string screen = engine::Node::class_name_of(typeid(T));
    if (!art_ready(screen)) return art_waiting_scene(screen, [] { return create_scene_with<T>(); });
    auto scene = engine::Scene::create();
    engine::Director::instance().event_dispatcher().set_enabled(true);
    scene->add(T::create());
    return scene;
}

/// Replaces the running screen with a fresh one (no transition). Input is
/// on once the switch is done, whatever the old screen did after asking.
void switch_to(std::unique_ptr<engine::Scene> scene);

/// Starts decoding, on the worker thread, the images a screen (or overlay) T
/// showed when it was last built, for the switch to it at the end of the
/// current wait or a tap away; images already in memory are kept for it
/// through the next switch. The switch finds them ready, or waits for the one
/// under way.
template <class T>
void preload_screen() {
    const std::string screen = engine::Node::class_name_of(typeid(T));
    if (art_ready(screen)) engine::TextureCache::instance().preload_scene(screen);
}

/// The process-wide input switch.
void set_input_enabled(bool on);
bool input_enabled();

/// Seconds an exit dialog asked of the host stands unanswered: the host
/// tells the game nothing, and its dialog takes the back key once shown.
inline constexpr double kExitDialogStands = 0.5;
/// Asks the host for its exit dialog ("extiDialog"), unless a request still
/// stands: one made less than kExitDialogStands ago with no touch on a
/// screen since. A back key mashed on the way out asks once.
void ask_exit_dialog();

class GameLayer : public engine::Layer {
public:
    GameLayer();
    ~GameLayer() override;

    /// Seconds from a screen's opening during which touches that begin on it
    /// and keys released on it are ignored: the taps of a double tap (or the
    /// second press of a double back) that opened the screen must not act in
    /// it too.
    static constexpr double kSettleSeconds = 0.25;

    /// Keys reach on_key_released only once the screen has settled.
    bool takes_keys_now() const override;

protected:
    // First members of every full-screen scene.
    engine::Size win_size;
    float sx = 1.0f;
    float sy = 1.0f;

    /// Reads win_size and computes sx, sy.
    void read_win_size();
    /// The mean design scale m = (sx + sy) / 2.
    float mean_scale() const { return (sx + sy) * 0.5f; }

    /// Registers the layer's single-touch listener (not swallowing): began
    /// claims every touch that begins kSettleSeconds or more after this call
    /// (the screen's opening) and ignores, whole, the ones before; the three
    /// handlers get the point in design space.
    void register_touch_listener();
    /// Enables keyboard delivery and the do-nothing second key listener.
    void register_key_listeners();

    virtual void on_touch_began(engine::Vec2 point);
    virtual void on_touch_moved(engine::Vec2 point);
    virtual void on_touch_ended(engine::Vec2 point);

    /// Input lock: dispatch off now, back on when the scene's one-shot timer
    /// `callback` fires after `seconds` (a pending timer keeps its due time).
    /// `unlock` is what the timer runs (by default: input back on); scenes
    /// pass their own named callback through LG_LOCK_INPUT.
    void lock_input(float seconds, std::string_view callback, TimerCallback unlock = nullptr);

    /// Layout helpers: a sprite at design (x, y) * (sx, sy) with scale
    /// (scale_x, scale_y), added at z. Returns the (owned-by-graph) sprite.
    engine::Sprite* add_sprite(const std::string& file, float x, float y, float scale_x,
                               float scale_y, int z = 0);
    /// The same at a raw position (no design factors applied).
    engine::Sprite* add_sprite_raw(const std::string& file, float x, float y, float scale_x,
                                   float scale_y, int z = 0);
    engine::ParticleSystem* add_particle(const std::string& file, float x, float y, float scale_x,
                                         float scale_y, int z = 0);

    /// Scene hit test: the node's bounding box (edges included) contains the
    /// point; visibility plays no part.
    static bool hit(const engine::Node* node, engine::Vec2 point);

public:
    /// Sees every node a screen's own hit tests ask about, hit or not (an
    /// empty function: none). Tests learn from it what a touch can reach.
    using HitWitness = std::function<void(const engine::Node*)>;
    static void set_hit_witness(HitWitness witness);

protected:
    static unsigned play_effect(const std::string& file, bool loop = false);

    /// Starts decoding `files` on a worker thread for this screen's own use a
    /// tap away; they stay while it runs (see TextureCache::preload_own).
    void preload_images(const std::vector<std::string>& files);

private:
    double opened_at_ = 0.0;  // game time of register_touch_listener
};

/// "Pattern %d" filled with n.
std::string numbered(const char* pattern, int n);
/// What the hub handed on of a category: item v of `pattern` for a passed
/// item v (1 to 10), else `default_image`.
std::string passed_image(int pass_value, const char* pattern, const char* default_image);

}  // namespace lumetta

/// Requests the scene's one-shot timer calling member `fn(float)`, keyed by
/// its name (a pending request keeps its first due time).
#define LG_SCHEDULE_ONCE(fn, delay) \
    this->schedule_once(#fn, (delay), [this](float elapsed__) { this->fn(elapsed__); })

/// The input lock, lifted by the scene's member callback `fn(float)` (which
/// switches input back on) after `seconds`.
#define LG_LOCK_INPUT(fn, seconds) \
    this->lock_input((seconds), #fn, [this](float elapsed__) { this->fn(elapsed__); })
