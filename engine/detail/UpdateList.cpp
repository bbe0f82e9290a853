/*
 * Keeps the nodes to update in registration order, with each node's update_slot holding its index
 * + 1, or 0 when unlisted. Removal during a tick leaves a null so that the running loop's indexes
 * stay valid; the holes are closed once the loop ends.
 */
#include "engine/detail/UpdateList.h"

#include "engine/detail/CallbackScope.h"
#include "engine/detail/NodeAccess.h"

namespace engine {

namespace {
detail::NodeBookkeeping& book(Node* node) { return detail::NodeAccess::of(*node); }
}  // namespace

void UpdateList::add(Node* node) {
    if (node == nullptr || book(node).update_slot != 0) return;
    nodes_.push_back(node);
    book(node).update_slot = nodes_.size();
}

void UpdateList::remove(Node* node) {
    if (node == nullptr || book(node).update_slot == 0) return;
    const std::size_t i = book(node).update_slot - 1;
    book(node).update_slot = 0;
    if (i < nodes_.size() && nodes_[i] == node) nodes_[i] = nullptr;
    if (!ticking_) {
        // Keep the order (updates run in registration order).
        detail::compact_slots(nodes_, &detail::NodeBookkeeping::update_slot);
    }
}

void UpdateList::tick(float dt) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        // Nodes added by an update lie beyond n and wait for the next tick; the size test stops
        // the loop if an update clears the list.
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node != nullptr) node->update(dt);
        }
        ticking_ = false;
        detail::compact_slots(nodes_, &detail::NodeBookkeeping::update_slot);
    }
}

void UpdateList::clear() {
    for (Node* n : nodes_)
        if (n != nullptr) book(n).update_slot = 0;
    nodes_.clear();
}

}  // namespace engine
