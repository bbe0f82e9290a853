#pragma once
// What a touch can act on, as the running screen stands: the buttons that
// take touches (engine menu items) and the sprites the screen's own hit tests
// ask about, in the order a touch is delivered to them. And the check that no
// two of them share a point, so that one touch never acts on two things.

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "tests/support/GameHarness.h"

namespace engine {
class Node;
}

namespace testing_support {

struct TouchTarget {
    const engine::Node* node = nullptr;
    engine::Rect box;       // in design space, cut to the screen
    engine::Rect full_box;  // in design space
    bool swallows = false;  // a menu item: keeps the touch from all that follow
    int rank = 0;           // place in the delivery order, 0 first
    std::string what;       // its picture and place, for messages
};

/// The targets of the running screen that a touch can reach now, in
/// delivery order: every menu item that takes touches (its menu enabled and
/// shown, the item shown and enabled) and every node the screen's own hit
/// tests ask about (learned from a touch given off the screen), each with a
/// box on the screen. A target lying wholly under swallowing items delivered
/// before it is left out: nothing reaches it. Input must be on.
std::vector<TouchTarget> reachable_touch_targets(GameHarness& h);

/// The pairs of targets that share a point (edges included, as hit tests
/// count them), described. A swallowing item wholly inside a swallowing item
/// delivered after it is a button on its own backdrop, which takes only the
/// touches the button misses: that pair is no fault.
std::vector<std::string> shared_touch_points(const std::vector<TouchTarget>& targets);

/// Checks the running screen now and then every `step` seconds of game time
/// for `seconds` (buttons that pulse change their boxes), reporting each
/// fault once, with `where`. Returns the number of targets seen at the first
/// check (so a caller can tell that the screen was read at all).
std::size_t expect_no_shared_touch_points(GameHarness& h, const std::string& where,
                                          double seconds = 0.0, double step = 0.1);

/// A node's bounding box in design space.
engine::Rect world_box(const engine::Node* node);

/// Taps the centre of a node's box (in design space), then one frame.
void tap_centre(GameHarness& h, const engine::Node* node);

}  // namespace testing_support
