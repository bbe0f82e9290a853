#include "engine/Events.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/detail/CallbackScope.h"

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
bool still_owned(const L* listener, const std::vector<std::unique_ptr<L>>& list) {
    for (const auto& l : list)
        if (l.get() == listener) return true;
    return false;
}

}  // namespace

/// Registers a list being walked for the length of a scope.
template <class List>
class EventDispatcher::InFlight {
public:
    InFlight(std::vector<List*>& registry, List& list) : registry_(registry) {
        registry_.push_back(&list);
    }
    ~InFlight() { registry_.pop_back(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::vector<List*>& registry_;
};

void EventDispatcher::dispatch_touch(Node* root, TouchPhase phase, int id, Vec2 design_point) {
    detail::CallbackScope scope;  // switches and removals wait for the end of the event
    auto held =
        std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
    if (!enabled_ || root == nullptr) {
        // Dropped; but a finger lifted meanwhile is not down any more, and
        // one put down meanwhile is kept aside until dispatch is on again.
        const bool lifted = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        auto active = std::find_if(active_.begin(), active_.end(),
                                   [id](const Active& a) { return a.id == id; });
        if (active != active_.end() && (lifted || phase == TouchPhase::Began))
            active_.erase(active);
        if (held != held_.end()) {
            if (lifted)
                held_.erase(held);
            else
                held->at = design_point;
        } else if (phase == TouchPhase::Began && !enabled_) {
            held_.push_back(Held{id, design_point});
        }
        return;
    }
    if (held != held_.end()) {
        // Dispatch came back before the frame's end: the held finger begins
        // where it was, then this event follows as usual (a touch the system
        // takes away never began for the scene).
        const Vec2 at = held->at;
        held_.erase(held);
        if (phase == TouchPhase::Cancelled) return;
        if (phase != TouchPhase::Began) dispatch_touch(root, TouchPhase::Began, id, at);
    }
    auto active =
        std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });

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
        const InFlight<std::vector<Claimant>> walking(touches_in_flight_, claimants);
        for (std::size_t i = 0; i < claimants.size(); ++i) {
            const Claimant c = claimants[i];
            if (c.owner == nullptr || !still_owned(c.listener, c.owner->touch_listeners()))
                continue;
            if (!attached_to(c.owner, root)) continue;
            TouchListener& l = *c.listener;
            if (phase != TouchPhase::Moved)
                l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id),
                                 l.claimed_.end());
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
    const InFlight<std::vector<Claimant>> walking(touches_in_flight_, targets);
    const InFlight<std::vector<Claimant>> claiming(touches_in_flight_, claimants);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Claimant t = targets[i];
        if (t.owner == nullptr || !still_owned(t.listener, t.owner->touch_listeners())) continue;
        if (!attached_to(t.owner, root)) continue;
        TouchListener& l = *t.listener;
        l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), id), l.claimed_.end());
        if (!l.enabled || !l.on_began) continue;
        const bool claimed = l.on_began(touch);
        if (!claimed) continue;
        // The handler may have taken its own node or listener away.
        if (targets[i].owner == nullptr || !still_owned(t.listener, t.owner->touch_listeners()))
            continue;
        l.claimed_.push_back(id);
        claimants.push_back(t);
        if (l.swallow) break;
    }
    // A handler may have switched the scene (which resets every touch) or
    // begun another touch: look the entry up again.
    claimants.erase(std::remove_if(claimants.begin(), claimants.end(),
                                   [](const Claimant& c) { return c.owner == nullptr; }),
                    claimants.end());
    auto entry =
        std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    if (entry != active_.end()) entry->claimants = std::move(claimants);
}

void EventDispatcher::dispatch_key(Node* root, KeyCode key, bool pressed) {
    detail::CallbackScope scope;
    if (!enabled_ || root == nullptr) return;
    std::vector<Node*> nodes;
    collect_topmost_first(root, nodes);
    std::vector<KeyTarget> targets;
    for (Node* n : nodes)
        for (const auto& l : n->key_listeners()) targets.push_back({n, l.get()});
    const InFlight<std::vector<KeyTarget>> walking(keys_in_flight_, targets);
    KeyEvent event{key};
    for (std::size_t i = 0; i < targets.size() && !event.handled; ++i) {
        const KeyTarget t = targets[i];
        if (t.owner == nullptr || !still_owned(t.listener, t.owner->key_listeners())) continue;
        if (!attached_to(t.owner, root)) continue;
        KeyListener& l = *t.listener;
        if (!l.enabled) continue;
        if (pressed) {
            if (l.on_pressed) l.on_pressed(event);
        } else if (l.on_released) {
            l.on_released(event);
        }
    }
}

void EventDispatcher::begin_held_touches(Node* root) {
    if (!enabled_ || root == nullptr || held_.empty()) return;
    const std::vector<Held> held = std::move(held_);
    held_.clear();
    const unsigned scene = scene_generation_;
    for (const Held& h : held) {
        // A handler may have switched the scene (every touch then ends with
        // the old one, the rest of these too) or dispatch off again.
        if (scene_generation_ != scene) return;
        if (!enabled_) {
            held_.push_back(h);
            continue;
        }
        dispatch_touch(root, TouchPhase::Began, h.id, h.at);
    }
}

void EventDispatcher::reset() {
    active_.clear();
    held_.clear();
    ++scene_generation_;
}

void EventDispatcher::forget(const Node* owner) {
    if (owner == nullptr) return;
    for (Active& a : active_) {
        a.claimants.erase(std::remove_if(a.claimants.begin(), a.claimants.end(),
                                         [owner](const Claimant& c) { return c.owner == owner; }),
                          a.claimants.end());
    }
    // Lists being walked keep their places (their loops index them): their
    // entries for `owner` are blanked instead.
    for (std::vector<Claimant>* list : touches_in_flight_)
        for (Claimant& c : *list)
            if (c.owner == owner) c.owner = nullptr;
    for (std::vector<KeyTarget>* list : keys_in_flight_)
        for (KeyTarget& k : *list)
            if (k.owner == owner) k.owner = nullptr;
}

}  // namespace engine
