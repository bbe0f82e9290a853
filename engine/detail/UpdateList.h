#pragma once
// Engine internals: the nodes whose update(dt) the director calls each
// frame. Not for game code.

#include <vector>

namespace engine {

class Node;

/// Nodes whose update(dt) runs every frame.
class UpdateList {
public:
    void add(Node* node);
    void remove(Node* node);
    void tick(float dt);
    void clear();

private:
    std::vector<Node*> nodes_;
    bool ticking_ = false;
};

}  // namespace engine
