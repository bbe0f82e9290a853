/*
 * Sets up the full-screen containers of the scene graph and turns key releases into calls on a
 * layer's handler. Layer and Scene take the director's window size as it stands at construction,
 * so the director needs that size before they are made. The create functions that run init do so
 * after the constructor and return null when it fails. Key releases arrive through one listener,
 * made on the first enable and switched on or off afterwards.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Renderer.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() {
    auto layer = std::make_unique<Layer>();
    if (!layer->init()) return nullptr;
    return layer;
}

Layer::Layer() {
    set_anchor_point({0.5f, 0.5f});
    set_ignore_anchor_for_position(true);
    set_content_size(Director::instance().win_size());
}

Layer::~Layer() = default;

bool Layer::init() { return true; }

void Layer::set_keypad_enabled(bool enabled) {
    keypad_enabled_ = enabled;
    if (enabled && keypad_listener_ == nullptr) {
        auto l = std::make_unique<KeyListener>();
        l->on_released = [this](KeyEvent& event) {
            if (keypad_enabled_ && takes_keys_now()) on_key_released(event.code);
        };
        keypad_listener_ = add_key_listener(std::move(l));
    }
    if (keypad_listener_ != nullptr) keypad_listener_->enabled = enabled;
}

void Layer::on_key_released(KeyCode) {}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = std::make_unique<LayerColor>(color, width, height);
    if (!layer->init()) return nullptr;
    return layer;
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    const Size s = Director::instance().win_size();
    return create(color, s.width, s.height);
}

LayerColor::LayerColor(Color4B color, float width, float height) : fill_(color) {
    set_content_size({width, height});
}

void LayerColor::draw(Renderer& renderer, const Affine& to_world) {
    // Multiplies the two 0..255 alphas and rounds to the nearest step: 128 with opacity 128 gives
    // 16511 / 255 = 64, while 1 with 127 gives 254 / 255 = 0 and nothing is drawn.
    const unsigned a = (static_cast<unsigned>(fill_.a) * opacity() + 127u) / 255u;
    if (a == 0) return;
    renderer.fill_quad(content_size(), to_world,
                       Color4B{fill_.r, fill_.g, fill_.b, static_cast<std::uint8_t>(a)});
}

std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Scene::Scene() {
    set_anchor_point({0.5f, 0.5f});
    set_ignore_anchor_for_position(true);
    set_content_size(Director::instance().win_size());
}

}  // namespace engine
