/*
 * Implements the scene-graph node: ownership of children, draw order, transforms, listeners and
 * drawing. Each child is owned by its parent through children_ and points back through parent_,
 * and the two are changed together. Actions, timers and per-frame updates are handed to node_loop,
 * which also takes removed nodes for later destruction. Changes to children or z only mark the
 * sorted draw order as stale; it is rebuilt when next asked for.
 */
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/detail/NodeLoop.h"

namespace engine {

namespace {
// Relaxed order is enough because ids only have to differ. The arrival counter below is a plain
// integer, so children must not be added from two threads at once.
std::atomic<std::uint64_t> g_next_id{1};
std::uint64_t g_next_arrival = 1;
}  // namespace

std::unique_ptr<Node> Node::create() { return std::make_unique<Node>(); }

Node::Node() : id_(g_next_id.fetch_add(1, std::memory_order_relaxed)) {}

Node::~Node() {
    detail::node_loop::forget(*this);
    // Children go first, while this node is still whole.
    for (auto& c : children_) {
        // A child's destructor must not reach a parent that is being destroyed, so the link is cut
        // before the children are freed.
        if (c) c->parent_ = nullptr;
    }
    children_.clear();
}

// ---- children -------------------------------------------------------------

Node* Node::add_child(std::unique_ptr<Node> child, int z) {
    if (!child) return nullptr;
    Node* raw = child.get();
    if (raw->parent_ != nullptr) {
        // Already owned elsewhere in the graph: refuse, and do not take a
        // second ownership of it.
        log::error("add_child: node %llu already has a parent",
                   static_cast<unsigned long long>(raw->id_));
        // Where asserts are compiled out, the caller still gets the node's pointer back, so a
        // non-null result does not prove that the child was added here.
        assert(false && "add_child: node already has a parent");
        (void)child.release();
        return raw;
    }
    // The walk starts at this node, so adding a node to itself is caught too. A node with a parent
    // was refused above, so a match here can only be the root of this tree.
    for (const Node* p = this; p != nullptr; p = p->parent_) {
        if (p == raw) {
            log::error("add_child: a node cannot become its own descendant");
            assert(false && "add_child: cycle");
            (void)child.release();
            return raw;
        }
    }
    raw->parent_ = this;
    raw->z_order_ = z;
    // A child that is detached and added again gets a fresh number and so draws on top of its
    // equals in z.
    raw->order_of_arrival_ = g_next_arrival++;
    children_.push_back(std::move(child));
    draw_order_dirty_ = true;
    return raw;
}

// Only unlinks: timers, actions and updates are left as they are, so the subtree can be attached
// elsewhere. remove_child is the one that also stops them.
std::unique_ptr<Node> Node::detach_child(Node* child) {
    if (child == nullptr) return nullptr;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            draw_order_dirty_ = true;
            return out;
        }
    }
    return nullptr;
}

void Node::cleanup_subtree() {
    detail::node_loop::stop(*this);
    for (auto& c : children_) c->cleanup_subtree();
}

void Node::remove_child(Node* child) {
    std::unique_ptr<Node> owned = detach_child(child);
    if (!owned) return;
    // Stopped before burial because destruction may come later, and until then the subtree must
    // not go on running actions or timers.
    owned->cleanup_subtree();
    detail::node_loop::bury(std::move(owned));
}

void Node::remove_from_parent() {
    if (parent_ != nullptr) parent_->remove_child(this);
}

void Node::remove_all_children() {
    if (children_.empty()) return;
    std::vector<std::unique_ptr<Node>> all;
    // The list is emptied first, so the loop does not depend on children_ while nodes are being
    // stopped and buried.
    all.swap(children_);
    draw_order_dirty_ = true;
    for (auto& c : all) {
        c->parent_ = nullptr;
        c->cleanup_subtree();
        detail::node_loop::bury(std::move(c));
    }
}

std::vector<Node*> Node::children_in_draw_order() const {
    // Arrival numbers break ties in z: children with z 0, -1, 0 and arrivals 5, 6, 7 come out as
    // 6, 5, 7. The result is a copy, so a caller's loop survives a rebuild of the cache.
    if (draw_order_dirty_ || draw_order_.size() != children_.size()) {
        draw_order_.clear();
        draw_order_.reserve(children_.size());
        for (const auto& c : children_) draw_order_.push_back(c.get());
        std::stable_sort(draw_order_.begin(), draw_order_.end(), [](const Node* a, const Node* b) {
            if (a->z_order_ != b->z_order_) return a->z_order_ < b->z_order_;
            return a->order_of_arrival_ < b->order_of_arrival_;
        });
        draw_order_dirty_ = false;
    }
    return draw_order_;
}

Node* Node::child_by_tag(int tag) const {
    // Looks at direct children only and returns the first in insertion order. Tags default to -1,
    // so asking for -1 finds the first untagged child.
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

bool Node::is_running() const {
    const Node* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return detail::node_loop::is_running_scene(*root);
}

void Node::set_local_z_order(int z) {
    if (z_order_ == z) return;
    z_order_ = z;
    // The order is cached in the parent, so that is the cache to mark. The arrival number stays,
    // so a node returning to its old z also returns to its old place among equals.
    if (parent_ != nullptr) parent_->draw_order_dirty_ = true;
}

// ---- geometry -------------------------------------------------------------

Affine Node::node_to_parent_transform() const {
    // The anchor is the fixed point of scale and rotation and lands on p. For size 100x50, anchor
    // (0.5, 0.5), position (10, 20) and scale 2, ap is (50, 25) and the origin lands at (-90,
    // -30). With the anchor ignored, p becomes (60, 45) and the origin lands at (-40, -5).
    const Vec2 ap{anchor_.x * content_size_.width, anchor_.y * content_size_.height};
    Vec2 p = position_;
    if (ignore_anchor_) p += ap;
    float a = scale_x_, b = 0.0f, c = 0.0f, dd = scale_y_;
    if (rotation_ != 0.0f) {
        // Negated because positive degrees turn clockwise, while the matrix turns counterclockwise
        // with y up. At 90 degrees the x axis maps to (0, -1).
        const float r = -rotation_ * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        a = cs * scale_x_;
        b = sn * scale_x_;
        c = -sn * scale_y_;
        dd = cs * scale_y_;
    }
    // translate(p) * rotate * scale * translate(-ap)
    return {a, b, c, dd, p.x - (a * ap.x + c * ap.y), p.y - (b * ap.x + dd * ap.y)};
}

Affine Node::node_to_world_transform() const {
    Affine m = node_to_parent_transform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last. Nothing is cached, so every call walks the whole chain.
    for (const Node* p = parent_; p != nullptr; p = p->parent_)
        m = p->node_to_parent_transform() * m;
    return m;
}

Vec2 Node::convert_to_node_space(Vec2 world_point) const {
    return node_to_world_transform().inverse().apply(world_point);
}

Vec2 Node::convert_to_world_space(Vec2 node_point) const {
    return node_to_world_transform().apply(node_point);
}

Rect Node::rotated_bounding_box() const {
    return node_to_parent_transform().apply(
        Rect{0.0f, 0.0f, content_size_.width, content_size_.height});
}

// ---- actions --------------------------------------------------------------

Action* Node::run_action(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    return detail::node_loop::run_action(*this, std::move(action));
}

void Node::stop_action(Action* action) { detail::node_loop::stop_action(*this, action); }

void Node::stop_all_actions() { detail::node_loop::stop_all_actions(*this); }

Action* Node::action_by_tag(int tag) const {
    // An entry may be empty or finished while still in the list, so both cases are skipped.
    for (const detail::NodeBookkeeping::RunningAction& r : bookkeeping_.actions)
        if (r.action && r.action->tag() == tag && !r.action->is_done()) return r.action.get();
    return nullptr;
}

std::size_t Node::number_of_running_actions() const {
    return detail::node_loop::running_actions(*this);
}

// ---- timers ---------------------------------------------------------------

void Node::schedule_once(std::string_view key, float delay, TimerCallback fn) {
    detail::node_loop::schedule(*this, key, static_cast<double>(delay), std::move(fn));
}

bool Node::is_scheduled(std::string_view key) const {
    return detail::node_loop::is_scheduled(*this, key);
}

void Node::unschedule(std::string_view key) { detail::node_loop::unschedule(*this, key); }

void Node::unschedule_all() { detail::node_loop::unschedule_all(*this); }

void Node::update(float) {}

void Node::set_update_enabled(bool enabled) {
    update_enabled_ = enabled;
    detail::node_loop::set_updating(*this, enabled);
}

// ---- events ---------------------------------------------------------------

TouchListener* Node::add_touch_listener(std::unique_ptr<TouchListener> listener) {
    if (!listener) return nullptr;
    listener->owner_ = this;
    touch_listeners_.push_back(std::move(listener));
    return touch_listeners_.back().get();
}

KeyListener* Node::add_key_listener(std::unique_ptr<KeyListener> listener) {
    if (!listener) return nullptr;
    listener->owner_ = this;
    key_listeners_.push_back(std::move(listener));
    return key_listeners_.back().get();
}

void Node::remove_all_listeners() {
    // Their claims go with them, whenever the listeners themselves are freed.
    detail::node_loop::forget_claims(*this);
    if (detail::node_loop::busy() && (!touch_listeners_.empty() || !key_listeners_.empty())) {
        // A listener may be the one running: let it live to the end of the step.
        auto holder = std::make_shared<std::pair<std::vector<std::unique_ptr<TouchListener>>,
                                                 std::vector<std::unique_ptr<KeyListener>>>>();
        // The listeners leave the node at once and are switched off, but stay allocated until the
        // deferred call. The holder is shared so that the lambda can be copied, which one owning
        // these vectors directly could not be.
        holder->first.swap(touch_listeners_);
        holder->second.swap(key_listeners_);
        for (auto& l : holder->first) l->enabled = false;
        for (auto& l : holder->second) l->enabled = false;
        Director::instance().defer([holder] {
            holder->first.clear();
            holder->second.clear();
        });
        return;
    }
    touch_listeners_.clear();
    key_listeners_.clear();
}

// ---- drawing --------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parent_to_world) {
    if (!visible_) return;
    // The parent's matrix arrives ready-made, so drawing multiplies once per node instead of
    // climbing to the root.
    const Affine m = parent_to_world * node_to_parent_transform();
    if (children_.empty()) {
        draw(renderer, m);
        return;
    }
    const std::vector<Node*> order = children_in_draw_order();
    std::size_t i = 0;
    // The order is sorted by z, so the first child at 0 or above ends this loop. With children at
    // -1, 0 and 2, the first is drawn, then this node, then the other two.
    for (; i < order.size() && order[i]->z_order_ < 0; ++i) order[i]->visit(renderer, m);
    draw(renderer, m);
    for (; i < order.size(); ++i) order[i]->visit(renderer, m);
}

void Node::draw(Renderer&, const Affine&) {}

std::string Node::class_name() const { return class_name_of(typeid(*this)); }

std::string Node::class_name_of(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && dem != nullptr) ? std::string(dem) : std::string(mangled);
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // the null of a failed call.
    std::free(dem);
    // Drop namespaces: "game::Screen" -> "Screen".
    const std::size_t angle = full.find('<');
    // The search stops at the first angle bracket so that a namespace inside template arguments is
    // not taken for the class's own: "game::Box<game::Item>" gives "Box<game::Item>".
    const std::size_t colon = full.rfind("::", angle);
    if (colon != std::string::npos && (angle == std::string::npos || colon < angle))
        return full.substr(colon + 2);
    return full;
}

}  // namespace engine
