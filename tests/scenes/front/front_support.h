#pragma once
// Small helpers shared by the front-end screen tests.

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Node.h"

namespace front_test {

/// A node added on top of the running scene that notes every touch that
/// reaches it (it claims but never swallows).
struct TouchProbe {
    int began = 0;
    static TouchProbe* attach(engine::Node* parent, TouchProbe& probe, int z = 1000000) {
        auto node = engine::Node::create();
        auto listener = std::make_unique<engine::TouchListener>();
        listener->swallow = false;
        listener->on_began = [&probe](engine::Touch&) {
            ++probe.began;
            return true;
        };
        node->add_touch_listener(std::move(listener));
        parent->add_child(std::move(node), z);
        return &probe;
    }
};

/// Every node below `root` whose kind() is `kind`.
inline std::vector<engine::Node*> nodes_of_kind(const std::vector<engine::Node*>& nodes,
                                                std::string_view kind) {
    std::vector<engine::Node*> out;
    for (engine::Node* n : nodes) {
        if (n->kind() == kind) out.push_back(n);
    }
    return out;
}

}  // namespace front_test
