#pragma once
// Engine internals: the action manager that steps every node's actions once
// a frame. Not for game code.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

/// Steps the actions of every node that runs some. Nodes own their actions;
/// the manager keeps the list of such nodes and the actions stopped while
/// they may still be on the stack.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* add(Node* node, std::unique_ptr<Action> action, std::uint64_t frame);
    void remove(Node* node, Action* action);
    void remove_all(Node* node);
    /// The node is being destroyed: stop its actions and drop it from the list.
    void forget(Node* node);
    std::size_t count(const Node* node) const;
    /// Steps every action not started during `frame`.
    void tick(float dt, std::uint64_t frame);
    /// Destroys the stopped actions (only where none can be on the stack).
    void flush_dead();
    void clear();

private:
    void unregister(Node* node);
    void compact_node(Node* node);
    std::vector<Node*> nodes_;
    std::vector<std::unique_ptr<Action>> dead_;
    bool ticking_ = false;
};

}  // namespace engine
