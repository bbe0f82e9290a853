/*
 * Implements image buttons and the container that routes touches to them. A touch that begins on
 * an item makes the menu remember and highlight it; moves switch the highlight as the finger
 * leaves and returns, and the end activates the item only if the finger is still on it. Between
 * these events an item may leave the menu, so the remembered pointer is checked against the
 * children before use.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Sprite.h"

namespace engine {

// ---- MenuItem -------------------------------------------------------------

std::unique_ptr<MenuItem> MenuItem::create(const std::string& normal_file,
                                           const std::string& selected_file, Callback cb) {
    auto item = std::make_unique<MenuItem>();
    item->set_normal_image(normal_file);
    if (!selected_file.empty()) item->set_selected_image(selected_file);
    item->set_callback(std::move(cb));
    return item;
}

MenuItem::MenuItem() { set_anchor_point({0.5f, 0.5f}); }
MenuItem::~MenuItem() = default;

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    auto cb = callback_;  // the callback may replace itself
    cb(this);
}

void MenuItem::set_selected(bool selected) {
    selected_ = selected;
    // Without a selected image the normal one stays visible, so the item does not vanish while
    // pressed.
    if (selected_img_ != nullptr) {
        selected_img_->set_visible(selected);
        if (normal_ != nullptr) normal_->set_visible(!selected);
    } else if (normal_ != nullptr) {
        normal_->set_visible(true);
    }
}

void MenuItem::set_normal_image(const std::string& file) {
    if (normal_ == nullptr) {
        auto s = Sprite::create(file);
        // With the sprite's anchor at its corner and its position at the origin, the image covers
        // exactly the item's content rectangle.
        s->set_anchor_point({0.0f, 0.0f});
        normal_ = add(std::move(s));
    } else {
        normal_->set_texture(file);
    }
    set_content_size(normal_->content_size());
    // Sprites start visible, so the current state is applied again to keep the two images from
    // showing together.
    set_selected(selected_);
}

void MenuItem::set_selected_image(const std::string& file) {
    if (selected_img_ == nullptr) {
        auto s = Sprite::create(file);
        s->set_anchor_point({0.0f, 0.0f});
        selected_img_ = add(std::move(s));
    } else {
        selected_img_->set_texture(file);
    }
    set_selected(selected_);
}

// ---- Menu -----------------------------------------------------------------

std::unique_ptr<Menu> Menu::create() { return std::make_unique<Menu>(); }

std::unique_ptr<Menu> Menu::create_with_item(std::unique_ptr<MenuItem> item) {
    auto menu = create();
    menu->add_item(std::move(item));
    return menu;
}

Menu::Menu() {
    set_anchor_point({0.5f, 0.5f});
    set_ignore_anchor_for_position(true);
    set_content_size(Director::instance().win_size());

    auto l = std::make_unique<TouchListener>();
    l->swallow = true;
    l->on_began = [this](Touch& t) {
        tracked_ = nullptr;
        if (!enabled_) return false;
        // Visibility is not inherited as a flag, so a hidden ancestor has to be looked for up to
        // the root.
        for (const Node* n = this; n != nullptr; n = n->parent())
            if (!n->is_visible()) return false;
        MenuItem* item = item_for_touch(t.location);
        if (item == nullptr) return false;
        tracked_ = item;
        item->set_selected(true);
        return true;
    };
    l->on_moved = [this](Touch& t) {
        if (!owns(tracked_)) return;
        tracked_->set_selected(item_for_touch(t.location) == tracked_);
    };
    l->on_ended = [this](Touch& t) {
        MenuItem* item = tracked_;
        // Cleared before the callback runs, which may change the menu. Activation is also the last
        // step, so nothing here touches the item after its callback.
        tracked_ = nullptr;
        if (!owns(item)) return;
        item->set_selected(false);
        if (enabled_ && item_for_touch(t.location) == item) item->activate();
    };
    l->on_cancelled = [this](Touch&) {
        MenuItem* item = tracked_;
        tracked_ = nullptr;
        if (owns(item)) item->set_selected(false);
    };
    add_touch_listener(std::move(l));
}

MenuItem* Menu::add_item(std::unique_ptr<MenuItem> item, int z) { return add(std::move(item), z); }

bool Menu::owns(const MenuItem* item) const {
    if (item == nullptr) return false;
    // Compares addresses only and never follows the pointer, so it can be asked about an item that
    // is already gone.
    for (const auto& c : children())
        if (c.get() == item) return true;
    return false;
}

MenuItem* Menu::item_for_touch(Vec2 world_point) const {
    // Item boxes are in the menu's space, so the point is brought there first. Walking the draw
    // order backwards finds the topmost item; a hidden or disabled one is passed over and an item
    // beneath it can still be hit.
    const Vec2 local = convert_to_node_space(world_point);
    const std::vector<Node*> order = children_in_draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->is_visible() || !item->is_enabled()) continue;
        if (item->bounding_box().contains_point(local)) return item;
    }
    return nullptr;
}

}  // namespace engine
