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
        active_.push_back(Active{id, design_point, design_point, {}});
        touch.start_location = design_point;
        touch.previous_location = design_point;
    } else {
        if (active == active_.end()) return;  // never began (or began while dispatch was off)
        touch.start_location = active->start;
        touch.previous_location = active->previous;
        active->previous = design_point;
    }

    if (phase != TouchPhase::Began) {
        // Moves and ends reach the claimants only. Copy them: a handler may
        // end the touch or switch the scene.
        std::vector<Claimant> claimants = active->claimants;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) active_.erase(active);
        for (const Claimant& c : claimants) {
            if (!still_owned(c.owner, c.listener, c.owner->touch_listeners())) continue;
            if (!attached_to(c.owner, root)) continue;
            TouchListener& l = *c.listener;
            if (phase != TouchPhase::Moved)
                l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id), l.claimed_.end());
            if (!l.enabled) continue;
            if (phase == TouchPhase::Moved) {
                if (l.on_moved) l.on_moved(touch);
            } else if (phase == TouchPhase::Ended) {
                if (l.on_ended) l.on_ended(touch);
            } else if (l.on_cancelled) {
                l.on_cancelled(touch);
            }
        }
        return;
    }

    std::vector<Node*> nodes;
    collect_topmost_first(root, nodes);
    std::vector<Claimant> targets;
    for (Node* n : nodes)
        for (const auto& l : n->touch_listeners()) targets.push_back({n, l.get()});

    std::vector<Claimant> claimants;
    for (const Claimant& t : targets) {
        if (!still_owned(t.owner, t.listener, t.owner->touch_listeners())) continue;
        if (!attached_to(t.owner, root)) continue;
        TouchListener& l = *t.listener;
        l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id), l.claimed_.end());
        if (!l.enabled || !l.on_began) continue;
        const bool claimed = l.on_began(touch);
        if (!claimed) continue;
        if (still_owned(t.owner, t.listener, t.owner->touch_listeners())) {
            l.claimed_.push_back(id);
            claimants.push_back(t);
        }
        if (l.swallow) break;
    }
    // A handler may have switched the scene (which resets every touch) or
    // begun another touch: look the entry up again.
    auto entry = std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    if (entry != active_.end()) entry->claimants = std::move(claimants);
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

void EventDispatcher::forget(const Node* owner) {
    for (Active& a : active_) {
        a.claimants.erase(std::remove_if(a.claimants.begin(), a.claimants.end(),
                                         [owner](const Claimant& c) { return c.owner == owner; }),
                          a.claimants.end());
    }
}

}  // namespace engine
