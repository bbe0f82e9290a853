#include "engine/Events.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

// Nodes of the subtree in reverse drawing order: the topmost (last drawn)
// first. Visibility plays no part; listeners judge that themselves.
void collect_topmost_first(Node* node, std::vector<Node*>& out) {
    const std::vector<Node*> order = node->children_in_draw_order();
    std::size_t split = 0;
    while (split < order.size() && order[split]->local_z_order() < 0) ++split;
    for (std::size_t i = order.size(); i > split; --i) collect_topmost_first(order[i - 1], out);
    out.push_back(node);
    for (std::size_t i = split; i > 0; --i) collect_topmost_first(order[i - 1], out);
}

bool attached_to(const Node* node, const Node* root) {
    const Node* p = node;
    while (p != nullptr && p != root) p = p->parent();
    return p == root;
}

template <class L>
bool still_owned(const Node* owner, const L* listener, const std::vector<std::unique_ptr<L>>& list) {
    (void)owner;
    for (const auto& l : list)
        if (l.get() == listener) return true;
    return false;
}

bool has_claim(const std::vector<int>& claims, int id) {
    return std::find(claims.begin(), claims.end(), id) != claims.end();
}

}  // namespace

void EventDispatcher::dispatch_touch(Node* root, TouchPhase phase, int id, Vec2 design_point) {
    detail::CallbackScope scope;  // switches and removals wait for the end of the event
    if (!enabled_ || root == nullptr) return;

    auto active = std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    Touch touch;
    touch.id = id;
    touch.location = design_point;
    if (phase == TouchPhase::Began) {
        if (active != active_.end()) active_.erase(active);
        active_.push_back(Active{id, design_point, design_point});
        touch.start_location = design_point;
        touch.previous_location = design_point;
    } else {
        if (active == active_.end()) return;  // never began (or began while dispatch was off)
        touch.start_location = active->start;
        touch.previous_location = active->previous;
        active->previous = design_point;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) active_.erase(active);
    }

    std::vector<Node*> nodes;
    collect_topmost_first(root, nodes);
    struct Target {
        Node* owner;
        TouchListener* listener;
    };
    std::vector<Target> targets;
    for (Node* n : nodes)
        for (const auto& l : n->touch_listeners()) targets.push_back({n, l.get()});

    for (const Target& t : targets) {
        if (!still_owned(t.owner, t.listener, t.owner->touch_listeners())) continue;
        if (!attached_to(t.owner, root)) continue;
        TouchListener& l = *t.listener;
        if (phase == TouchPhase::Began) {
            l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id), l.claimed_.end());
            if (!l.enabled || !l.on_began) continue;
            const bool claimed = l.on_began(touch);
            if (!claimed) continue;
            if (still_owned(t.owner, t.listener, t.owner->touch_listeners())) l.claimed_.push_back(id);
            if (l.swallow) break;
            continue;
        }
        if (!has_claim(l.claimed_, id)) continue;
        if (phase != TouchPhase::Moved)
            l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id), l.claimed_.end());
        if (!l.enabled) continue;
        switch (phase) {
            case TouchPhase::Moved:
                if (l.on_moved) l.on_moved(touch);
                break;
            case TouchPhase::Ended:
                if (l.on_ended) l.on_ended(touch);
                break;
            case TouchPhase::Cancelled:
                if (l.on_cancelled) l.on_cancelled(touch);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

void EventDispatcher::dispatch_key(Node* root, KeyCode key, bool pressed) {
    detail::CallbackScope scope;
    if (!enabled_ || root == nullptr) return;
    std::vector<Node*> nodes;
    collect_topmost_first(root, nodes);
    struct Target {
        Node* owner;
        KeyListener* listener;
    };
    std::vector<Target> targets;
    for (Node* n : nodes)
        for (const auto& l : n->key_listeners()) targets.push_back({n, l.get()});
    for (const Target& t : targets) {
        if (!still_owned(t.owner, t.listener, t.owner->key_listeners())) continue;
        if (!attached_to(t.owner, root)) continue;
        KeyListener& l = *t.listener;
        if (!l.enabled) continue;
        if (pressed) {
            if (l.on_pressed) l.on_pressed(key);
        } else if (l.on_released) {
            l.on_released(key);
        }
    }
}

void EventDispatcher::reset() { active_.clear(); }

}  // namespace engine
