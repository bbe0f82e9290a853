#pragma once
// Full-screen containers: Layer (input owner of a screen), LayerColor (a
// filled rectangle, also used as a transparent carrier) and Scene (the root).

#include <memory>

#include "engine/Node.h"

namespace engine {

enum class KeyCode : int;
struct Touch;

/// A full-screen node (content size = design size, anchor (0.5, 0.5) with
/// the anchor ignored for position: its origin is at its position and it
/// scales about the screen centre).
class Layer : public Node {
public:
    static std::unique_ptr<Layer> create();
    Layer();
    ~Layer() override;

    /// The build step of a screen; the base version only sets up the layer.
    virtual bool init();

    /// While enabled, the back key (and every other key) released over this
    /// layer's screen reaches on_key_released, when takes_keys_now() says so.
    void set_keypad_enabled(bool enabled);
    bool is_keypad_enabled() const { return keypad_enabled_; }
    virtual void on_key_released(KeyCode key);
    /// Whether a key released now reaches on_key_released (always, unless a
    /// screen says otherwise).
    virtual bool takes_keys_now() const { return true; }

    std::string_view kind() const override { return "Layer"; }

private:
    bool keypad_enabled_ = false;
    KeyListener* keypad_listener_ = nullptr;
};

class LayerColor : public Layer {
public:
    static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);
    static std::unique_ptr<LayerColor> create(Color4B color);  // full screen
    LayerColor(Color4B color, float width, float height);

    void set_fill_color(Color4B c) { fill_ = c; }
    Color4B fill_color() const { return fill_; }

    void draw(Renderer& renderer, const Affine& to_world) override;
    std::string_view kind() const override { return "LayerColor"; }

private:
    Color4B fill_;
};

/// The root of what the director runs.
class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    Scene();
    std::string_view kind() const override { return "Scene"; }
};

}  // namespace engine
