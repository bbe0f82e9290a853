#pragma once
// Buttons: a MenuItem made from images, with a tag and a callback, lives in a
// Menu container. An enabled, visible item consumes the touches that land on
// it (the menu's listener swallows); a hidden item or a disabled menu takes
// no touch and lets it pass to the listeners below.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    /// Item from a normal and a selected image (the selected one is shown
    /// while a finger is down on the item).
    static std::unique_ptr<MenuItem> create(const std::string& normal_file,
                                            const std::string& selected_file, Callback cb);
    MenuItem();
    ~MenuItem() override;

    void set_callback(Callback cb) { callback_ = std::move(cb); }
    void activate();
    void set_selected(bool selected);
    bool is_selected() const { return selected_; }
    void set_enabled(bool e) { enabled_ = e; }
    bool is_enabled() const { return enabled_; }

    /// Replaces the images (the item's content size follows the normal one).
    void set_normal_image(const std::string& file);
    void set_selected_image(const std::string& file);
    Sprite* normal_image() const { return normal_; }
    Sprite* selected_image() const { return selected_img_; }

    std::string_view kind() const override { return "MenuItem"; }

private:
    Callback callback_;
    Sprite* normal_ = nullptr;
    Sprite* selected_img_ = nullptr;
    bool selected_ = false;
    bool enabled_ = true;
};

class Menu : public Node {
public:
    /// A container at the origin; items are positioned in its space. Item
    /// activation happens when the touch ends on the item it began on.
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> create_with_item(std::unique_ptr<MenuItem> item);
    Menu();

    MenuItem* add_item(std::unique_ptr<MenuItem> item, int z = 0);
    void set_enabled(bool e) { enabled_ = e; }
    bool is_enabled() const { return enabled_; }

    std::string_view kind() const override { return "Menu"; }

private:
    MenuItem* item_for_touch(Vec2 world_point) const;
    bool owns(const MenuItem* item) const;
    bool enabled_ = true;
    MenuItem* tracked_ = nullptr;
};

}  // namespace engine
