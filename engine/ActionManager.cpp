/*
 * Keeps the list of nodes that have running actions and steps those actions on each tick. Every
 * node holds its own action list, and action_slot_ is its index in nodes_ plus one, with 0 meaning
 * unregistered. A step may add or remove actions and nodes, so removals during a tick leave null
 * holes that are cleaned up afterwards. Removed and finished actions wait in dead_ for flush_dead,
 * since one of them may still be executing.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/DirectorState.h"
#include "engine/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

// Takes ownership but does not call start. The stored frame makes tick skip the action in the
// frame it was added.
Action* ActionManager::add(Node* node, std::unique_ptr<Action> action, std::uint64_t frame) {
    if (node == nullptr || !action) return nullptr;
    Action* raw = action.get();
    node->actions_.push_back(Node::RunningAction{std::move(action), frame});
    if (node->action_slot_ == 0) {
        nodes_.push_back(node);
        node->action_slot_ = nodes_.size();
    }
    return raw;
}

void ActionManager::compact_node(Node* node) {
    // tick walks this list by index while it is locked, so the erase is left to tick.
    if (node->actions_locked_) return;
    auto& v = node->actions_;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Node::RunningAction& r) { return !r.action; }),
            v.end());
    if (v.empty()) unregister(node);
}

void ActionManager::unregister(Node* node) {
    if (node->action_slot_ == 0) return;
    const std::size_t i = node->action_slot_ - 1;
    node->action_slot_ = 0;
    if (i >= nodes_.size() || nodes_[i] != node) return;
    nodes_[i] = nullptr;
    if (!ticking_) {
        // Cheap removal outside the tick: swap the last one in.
        Node* last = nodes_.back();
        // Removing slot 2 of 4 moves the fourth node to index 1 and gives it slot 2.
        nodes_[i] = last;
        nodes_.pop_back();
        if (last != nullptr && i < nodes_.size()) last->action_slot_ = i + 1;
        while (!nodes_.empty() && nodes_.back() == nullptr) nodes_.pop_back();
    }
}

void ActionManager::remove(Node* node, Action* action) {
    if (node == nullptr || action == nullptr) return;
    for (auto& r : node->actions_) {
        if (r.action.get() == action) {
            // The null target tells a Sequence or RepeatForever in mid-step to stop.
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
            break;
        }
    }
    compact_node(node);
}

void ActionManager::remove_all(Node* node) {
    if (node == nullptr) return;
    for (auto& r : node->actions_) {
        if (r.action) {
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
        }
    }
    if (!node->actions_locked_) {
        node->actions_.clear();
        unregister(node);
    }
}

// Clears the list even while it is locked. The emptied nodes_ entry then tells tick to leave this
// node alone.
void ActionManager::forget(Node* node) {
    remove_all(node);
    node->actions_.clear();
    node->actions_locked_ = false;
    unregister(node);
}

std::size_t ActionManager::count(const Node* node) const {
    std::size_t n = 0;
    for (const auto& r : node->actions_)
        if (r.action && !r.action->is_done()) ++n;
    return n;
}

void ActionManager::tick(float dt, std::uint64_t frame) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        // n and m are taken before their loops run, so nodes and actions appended by a step wait
        // for a later tick.
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node == nullptr) continue;
            node->actions_locked_ = true;
            const std::size_t m = node->actions_.size();
            for (std::size_t j = 0; j < m; ++j) {
                Action* a = node->actions_[j].action.get();
                if (a == nullptr || node->actions_[j].frame == frame) continue;
                a->step(dt);
                // The node itself went away under its action: nothing more to do.
                if (i >= nodes_.size() || nodes_[i] != node) break;
                // The step may have stopped it (then it is already in dead_).
                if (j < node->actions_.size() && node->actions_[j].action.get() == a && a->is_done()) {
                    dead_.push_back(std::move(node->actions_[j].action));
                }
            }
            if (i >= nodes_.size() || nodes_[i] != node) continue;
            node->actions_locked_ = false;
            auto& v = node->actions_;
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [](const Node::RunningAction& r) { return !r.action; }),
                    v.end());
            if (v.empty()) unregister(node);
        }
        ticking_ = false;
        // Drop the holes left by nodes that stopped running actions.
        std::size_t w = 0;
        for (std::size_t r = 0; r < nodes_.size(); ++r) {
            if (nodes_[r] != nullptr) {
                // [A, null, C] becomes [A, C], and C's slot changes from 3 to 2.
                nodes_[w] = nodes_[r];
                nodes_[w]->action_slot_ = w + 1;
                ++w;
            }
        }
        nodes_.resize(w);
    }
}

void ActionManager::flush_dead() {
    while (!dead_.empty()) {
        std::vector<std::unique_ptr<Action>> dead;
        // Destroying an action can release objects held by its callback, whose destructors may add
        // to dead_ again. Swapping first keeps such additions out of the vector being cleared, and
        // the loop picks them up.
        dead.swap(dead_);
        dead.clear();
    }
}

void ActionManager::clear() {
    for (Node* n : nodes_) {
        if (n == nullptr) continue;
        for (auto& r : n->actions_)
            if (r.action) dead_.push_back(std::move(r.action));
        if (!n->actions_locked_) n->actions_.clear();
        // Slot 0 lets a later add register the node again.
        n->action_slot_ = 0;
    }
    nodes_.clear();
}

}  // namespace engine
