/*
 * Calls update() on registered nodes in the order they were added. Each node's bookkeeping holds
 * its position plus one, with 0 meaning not listed, so add() and remove() find it without a
 * search. During tick() a removal only blanks the entry; the gaps are closed and the slots
 * renumbered when the pass ends.
 */
#include "engine/UpdateList.h"

#include <algorithm>

#include "engine/DirectorState.h"
#include "engine/NodeAccess.h"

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
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) book(nodes_[k]).update_slot = k + 1;
    }
}

void UpdateList::tick(float dt) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        // The count is fixed here so that nodes appended by an update() wait for the next tick;
        // the second bound ends the loop if clear() empties the list meanwhile.
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node != nullptr) node->update(dt);
        }
        ticking_ = false;
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) book(nodes_[k]).update_slot = k + 1;
    }
}

void UpdateList::clear() {
    for (Node* n : nodes_)
        if (n != nullptr) book(n).update_slot = 0;
    nodes_.clear();
}

}  // namespace engine
