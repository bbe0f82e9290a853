/*
 * Steps the actions of nodes once a frame and parks the stopped or finished ones. A node holds its
 * own action vector and an action_slot, its index in nodes_ plus one, with 0 for a node not
 * listed. While tick walks a vector, removals leave null holes in it instead of shifting elements,
 * and tick closes them afterwards. Removed actions move to dead_ and live until flush_dead, as one
 * may be stopped from inside its own step.
 */
#include "engine/detail/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/detail/CallbackScope.h"
#include "engine/detail/NodeAccess.h"

namespace engine {

namespace {
using RunningAction = detail::NodeBookkeeping::RunningAction;

detail::NodeBookkeeping& book(Node* node) { return detail::NodeAccess::of(*node); }
const detail::NodeBookkeeping& book(const Node* node) { return detail::NodeAccess::of(*node); }
}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

Action* ActionManager::add(Node* node, std::unique_ptr<Action> action, std::uint64_t frame) {
    if (node == nullptr || !action) return nullptr;
    Action* raw = action.get();
    book(node).actions.push_back(RunningAction{std::move(action), frame});
    if (book(node).action_slot == 0) {
        nodes_.push_back(node);
        book(node).action_slot = nodes_.size();
    }
    return raw;
}

void ActionManager::compact_node(Node* node) {
    // tick holds the lock while it indexes this vector; erasing now would shift actions under its
    // loop, so the holes wait for tick's own erase.
    if (book(node).actions_locked) return;
    auto& v = book(node).actions;
    v.erase(std::remove_if(v.begin(), v.end(), [](const RunningAction& r) { return !r.action; }),
            v.end());
    if (v.empty()) unregister(node);
}

void ActionManager::unregister(Node* node) {
    if (book(node).action_slot == 0) return;
    const std::size_t i = book(node).action_slot - 1;
    book(node).action_slot = 0;
    if (i >= nodes_.size() || nodes_[i] != node) return;
    // During a tick only this hole is left, so that the indexes tick has yet to visit stay valid.
    nodes_[i] = nullptr;
    if (!ticking_) {
        // Cheap removal outside the tick: swap the last one in.
        Node* last = nodes_.back();
        // With A, B, C listed, removing A puts C at index 0 and sets its slot to 1; removing C
        // itself finds last null and only pops.
        nodes_[i] = last;
        nodes_.pop_back();
        if (last != nullptr && i < nodes_.size()) book(last).action_slot = i + 1;
        while (!nodes_.empty() && nodes_.back() == nullptr) nodes_.pop_back();
    }
}

void ActionManager::remove(Node* node, Action* action) {
    if (node == nullptr || action == nullptr) return;
    for (auto& r : book(node).actions) {
        if (r.action.get() == action) {
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
            break;
        }
    }
    compact_node(node);
}

void ActionManager::remove_all(Node* node) {
    if (node == nullptr) return;
    for (auto& r : book(node).actions) {
        if (r.action) {
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
        }
    }
    if (!book(node).actions_locked) {
        book(node).actions.clear();
        unregister(node);
    }
}

void ActionManager::forget(Node* node) {
    remove_all(node);
    // A locked node still has its holes and its slot after remove_all. Dropping both here leaves
    // null in nodes_, which tells tick not to touch this node's bookkeeping again.
    book(node).actions.clear();
    book(node).actions_locked = false;
    unregister(node);
}

std::size_t ActionManager::count(const Node* node) const {
    std::size_t n = 0;
    for (const auto& r : book(node).actions)
        if (r.action && !r.action->is_done()) ++n;
    return n;
}

void ActionManager::tick(float dt, std::uint64_t frame) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node == nullptr) continue;
            // Touched only while the node is known to be alive.
            detail::NodeBookkeeping& b = book(node);
            b.actions_locked = true;
            const std::size_t m = b.actions.size();
            for (std::size_t j = 0; j < m; ++j) {
                // Read by index each time, since a step may add an action to this node and
                // reallocate the vector.
                Action* a = b.actions[j].action.get();
                if (a == nullptr || b.actions[j].frame == frame) continue;
                a->step(dt);
                // The node itself went away under its action: nothing more to do.
                if (i >= nodes_.size() || nodes_[i] != node) break;
                // The step may have stopped it (then it is already in dead_).
                if (j < b.actions.size() && b.actions[j].action.get() == a && a->is_done()) {
                    dead_.push_back(std::move(b.actions[j].action));
                }
            }
            if (i >= nodes_.size() || nodes_[i] != node) continue;
            b.actions_locked = false;
            auto& v = b.actions;
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [](const RunningAction& r) { return !r.action; }),
                    v.end());
            if (v.empty()) unregister(node);
        }
        // Reset before the scope ends: its destructor may switch scenes and destroy nodes, and
        // unregister can then swap entries again.
        ticking_ = false;
        // Drop the holes left by nodes that stopped running actions.
        detail::compact_slots(nodes_, &detail::NodeBookkeeping::action_slot);
    }
}

void ActionManager::flush_dead() {
    while (!dead_.empty()) {
        std::vector<std::unique_ptr<Action>> dead;
        // Destroying an action may stop others and refill dead_, so each batch is taken out first
        // and the loop runs until none are left.
        dead.swap(dead_);
        dead.clear();
    }
}

void ActionManager::clear() {
    for (Node* n : nodes_) {
        if (n == nullptr) continue;
        for (auto& r : book(n).actions)
            if (r.action) dead_.push_back(std::move(r.action));
        if (!book(n).actions_locked) book(n).actions.clear();
        // Slot 0 lets a later add list the node again; the moved actions still wait for
        // flush_dead.
        book(n).action_slot = 0;
    }
    nodes_.clear();
}

}  // namespace engine
