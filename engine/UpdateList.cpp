#include "engine/UpdateList.h"

#include <algorithm>

#include "engine/DirectorState.h"
#include "engine/Node.h"

namespace engine {

void UpdateList::add(Node* node) {
    if (node == nullptr || node->update_slot_ != 0) return;
    nodes_.push_back(node);
    node->update_slot_ = nodes_.size();
}

void UpdateList::remove(Node* node) {
    if (node == nullptr || node->update_slot_ == 0) return;
    const std::size_t i = node->update_slot_ - 1;
    node->update_slot_ = 0;
    if (i < nodes_.size() && nodes_[i] == node) nodes_[i] = nullptr;
    if (!ticking_) {
        // Keep the order (updates run in registration order).
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->update_slot_ = k + 1;
    }
}

void UpdateList::tick(float dt) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node != nullptr) node->update(dt);
        }
        ticking_ = false;
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->update_slot_ = k + 1;
    }
}

void UpdateList::clear() {
    for (Node* n : nodes_)
        if (n != nullptr) n->update_slot_ = 0;
    nodes_.clear();
}

}  // namespace engine
