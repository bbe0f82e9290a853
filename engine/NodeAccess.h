#pragma once
// Engine internals: the one way into a node's private state, for the parts
// of the frame loop that keep their own entries inside each node (the
// action manager, the update list and the scheduler). Not for game code.

#include "engine/Node.h"

namespace engine::detail {

/// Hands out a node's bookkeeping (see NodeBookkeeping in Node.h) and
/// nothing else of it.
struct NodeAccess {
    static NodeBookkeeping& of(Node& node) { return node.bookkeeping_; }
    static const NodeBookkeeping& of(const Node& node) { return node.bookkeeping_; }
};

}  // namespace engine::detail
