#pragma once
// Engine internals: the one way into a node's private state, for the parts
// of the frame loop that keep their own entries inside each node (the
// action manager, the update list and the scheduler). Not for game code.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Node.h"

namespace engine::detail {

/// Hands out a node's bookkeeping (see NodeBookkeeping in Node.h) and
/// nothing else of it.
struct NodeAccess {
    static NodeBookkeeping& of(Node& node) { return node.bookkeeping_; }
    static const NodeBookkeeping& of(const Node& node) { return node.bookkeeping_; }
};

/// Drops the holes (nulls) of a frame-loop list of nodes, keeping its order,
/// and writes each node's place in it (index + 1) to its `slot`.
inline void compact_slots(std::vector<Node*>& nodes, std::size_t NodeBookkeeping::*slot) {
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    for (std::size_t k = 0; k < nodes.size(); ++k) NodeAccess::of(*nodes[k]).*slot = k + 1;
}

}  // namespace engine::detail
