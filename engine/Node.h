#pragma once
// The scene-graph node: transform, children (owned), actions, one-shot timers
// and event listeners that all die with the node.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Action;
class Node;
class Renderer;
class TouchListener;
class KeyListener;

namespace detail {
/// What the engine's frame loop keeps inside each node, so that it finds a
/// node's entries without a lookup: the node's running actions and its
/// places in the action manager, the update list and the scheduler. This is
/// all the engine touches inside a node; only ActionManager, UpdateList and
/// Scheduler change it, through NodeAccess (engine/detail/NodeAccess.h).
struct NodeBookkeeping {
    struct RunningAction {
        std::unique_ptr<Action> action;
        std::uint64_t frame = 0;  // frame during which it was started
    };
    std::vector<RunningAction> actions;
    std::uint32_t timer_count = 0;  // timers pending in the scheduler
    std::size_t action_slot = 0;    // index + 1 in the action manager, 0 = none
    std::size_t update_slot = 0;    // index + 1 in the update list, 0 = none
    bool actions_locked = false;    // its actions are being stepped
};
struct NodeAccess;
}  // namespace detail

class Node {
public:
    using TimerCallback = std::function<void(float)>;

    /// A plain container node.
    static std::unique_ptr<Node> create();

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- children -------------------------------------------------------
    /// Adds `child` (may be null: then nothing happens and null is returned).
    /// Among equal z, a later-added child draws on top. Returns the child.
    Node* add_child(std::unique_ptr<Node> child, int z = 0);
    /// Typed convenience: keeps the concrete type of the returned pointer.
    template <class T>
    T* add(std::unique_ptr<T> child, int z = 0) {
        return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child)), z));
    }
    /// Detaches and destroys `child` (safe during update and event dispatch:
    /// destruction is deferred to the end of the current frame step).
    void remove_child(Node* child);
    /// remove_child on the parent; no-op without a parent.
    void remove_from_parent();
    void remove_all_children();
    /// Detaches `child` and hands ownership back.
    std::unique_ptr<Node> detach_child(Node* child);

    Node* parent() const { return parent_; }
    /// Children in insertion order.
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    /// Children sorted by (z, insertion order): the drawing order.
    std::vector<Node*> children_in_draw_order() const;
    Node* child_by_tag(int tag) const;
    /// True when this node is (transitively) attached to the running scene.
    bool is_running() const;

    // ---- properties -----------------------------------------------------
    void set_position(Vec2 p) { position_ = p; }
    void set_position(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    float position_x() const { return position_.x; }
    float position_y() const { return position_.y; }

    /// Anchor in unit coordinates of the content size; (0.5, 0.5) for sprites.
    void set_anchor_point(Vec2 a) { anchor_ = a; }
    Vec2 anchor_point() const { return anchor_; }
    /// When set (layers, scenes), the anchor does not shift the node's origin
    /// away from its position but still is the centre of scale and rotation.
    void set_ignore_anchor_for_position(bool v) { ignore_anchor_ = v; }
    bool ignores_anchor_for_position() const { return ignore_anchor_; }

    virtual void set_content_size(Size s) { content_size_ = s; }
    Size content_size() const { return content_size_; }

    void set_scale(float s) {
        scale_x_ = s;
        scale_y_ = s;
    }
    void set_scale(float sx, float sy) {
        scale_x_ = sx;
        scale_y_ = sy;
    }
    void set_scale(Vec2 s) {
        scale_x_ = s.x;
        scale_y_ = s.y;
    }
    void set_scale_x(float s) { scale_x_ = s; }
    void set_scale_y(float s) { scale_y_ = s; }
    /// Both axes: x is the horizontal scale, y the vertical one.
    Vec2 scale() const { return {scale_x_, scale_y_}; }
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }

    /// Degrees, positive turns clockwise on screen.
    void set_rotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    /// 0..255; applies to this node only (it does not cascade to children).
    void set_opacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    void set_color(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }

    void set_visible(bool v) { visible_ = v; }
    bool is_visible() const { return visible_; }

    void set_local_z_order(int z);
    int local_z_order() const { return z_order_; }

    void set_tag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& name() const { return name_; }

    // ---- geometry -------------------------------------------------------
    /// Maps this node's own space into its parent's space.
    Affine node_to_parent_transform() const;
    /// Maps this node's own space into world (design) space.
    Affine node_to_world_transform() const;
    Vec2 convert_to_node_space(Vec2 world_point) const;
    Vec2 convert_to_world_space(Vec2 node_point) const;
    /// Axis-aligned box, in the parent's space, of the content rectangle after
    /// anchor, scale and rotation. Scale 0 gives an empty box at the position.
    Rect bounding_box() const {
        if (rotation_ != 0.0f) return rotated_bounding_box();
        // The common case, inline and without trigonometry.
        const float w = content_size_.width, h = content_size_.height;
        const float ax = anchor_.x * w, ay = anchor_.y * h;
        const float px = ignore_anchor_ ? position_.x + ax : position_.x;
        const float py = ignore_anchor_ ? position_.y + ay : position_.y;
        float x0 = px - ax * scale_x_, x1 = px + (w - ax) * scale_x_;
        float y0 = py - ay * scale_y_, y1 = py + (h - ay) * scale_y_;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // ---- actions --------------------------------------------------------
    /// Starts `action` on this node (side by side with any running ones).
    /// Returns the action (owned by the node) or null.
    Action* run_action(std::unique_ptr<Action> action);
    void stop_action(Action* action);
    void stop_all_actions();
    std::size_t number_of_running_actions() const;
    /// A running (not finished) action of this node with `tag`, or null.
    Action* action_by_tag(int tag) const;

    // ---- one-shot timers ------------------------------------------------
    /// Calls `fn(elapsed)` once, at the first frame whose elapsed time since
    /// this call reaches `delay` (a 0 s timer fires on the next frame).
    /// Timers are keyed by (this node, key): asking again for a pending key
    /// changes nothing (neither restarts nor duplicates it).
    void schedule_once(std::string_view key, float delay, TimerCallback fn);
    bool is_scheduled(std::string_view key) const;
    void unschedule(std::string_view key);
    void unschedule_all();

    /// Per-frame hook, called while `set_update_enabled(true)`.
    virtual void update(float dt);
    void set_update_enabled(bool enabled);
    bool is_update_enabled() const { return update_enabled_; }

    // ---- events ---------------------------------------------------------
    /// Attaches a touch listener owned by this node; delivered topmost node
    /// first while the node is part of the running scene.
    TouchListener* add_touch_listener(std::unique_ptr<TouchListener> listener);
    KeyListener* add_key_listener(std::unique_ptr<KeyListener> listener);
    void remove_all_listeners();
    const std::vector<std::unique_ptr<TouchListener>>& touch_listeners() const {
        return touch_listeners_;
    }
    const std::vector<std::unique_ptr<KeyListener>>& key_listeners() const {
        return key_listeners_;
    }

    // ---- drawing and introspection --------------------------------------
    /// Draws this node and its subtree (children with z < 0 first, then this
    /// node, then the rest), skipping invisible subtrees.
    void visit(Renderer& renderer, const Affine& parent_to_world);
    /// Draws this node's own content; `to_world` maps its space to design space.
    virtual void draw(Renderer& renderer, const Affine& to_world);
    /// "Node", "Sprite", "Layer", "LayerColor", "Menu", "MenuItem", "Scene",
    /// "ParticleSystem", ... (used by scene dumps).
    virtual std::string_view kind() const { return "Node"; }
    /// The dynamic class name (demangled), e.g. "level_screen".
    std::string class_name() const;
    /// The same name for a class known at compile time.
    static std::string class_name_of(const std::type_info& type);

    /// Monotonic id, unique over the process's lifetime (never reused).
    std::uint64_t id() const { return id_; }

private:
    // The engine's one way in, to bookkeeping_ alone (engine/detail/NodeAccess.h).
    friend struct detail::NodeAccess;

    /// Stops timers, actions and updates of this node and its subtree (the
    /// node is leaving the graph for good).
    void cleanup_subtree();
    Rect rotated_bounding_box() const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::uint64_t id_;
    std::uint64_t order_of_arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_{0.0f, 0.0f};
    bool ignore_anchor_ = false;
    Size content_size_;
    float scale_x_ = 1.0f;
    float scale_y_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int z_order_ = 0;
    int tag_ = -1;
    std::string name_;
    bool update_enabled_ = false;

    std::vector<std::unique_ptr<TouchListener>> touch_listeners_;
    std::vector<std::unique_ptr<KeyListener>> key_listeners_;

    detail::NodeBookkeeping bookkeeping_;  // the frame loop's, not the node's
    mutable std::vector<Node*> draw_order_;
    mutable bool draw_order_dirty_ = true;
};

}  // namespace engine
