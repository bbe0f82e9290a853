/*
 * Works out which boxes on the running screen a touch can reach, and reports pairs that share a
 * point. Menu items are found by walking the node tree in touch order; the screen's own targets
 * are learnt by sending a touch that hits nothing and noting which nodes get asked. Each target
 * carries a rank, its place in the delivery order, and the later checks use it to decide who gets
 * a shared point. The functions read the live scene, so a screen must be running and input
 * unlocked.
 */
#include "tests/support/TouchTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/GameLayer.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace testing_support {
namespace {

const engine::Rect kScreen{0, 0, 768, 1024};

/// The nodes of a subtree in the order a touch reaches their listeners:
/// the topmost (last drawn) first, as the engine's dispatcher walks them.
void topmost_first(engine::Node* node, std::vector<engine::Node*>& out) {
    const std::vector<engine::Node*> order = node->children_in_draw_order();
    // Children with a negative z are drawn behind their parent, so they come after it here. With z
    // of -1, 0 and 2 the split is 1, and the order is 2, 0, the node, -1.
    std::size_t split = 0;
    while (split < order.size() && order[split]->local_z_order() < 0) ++split;
    for (std::size_t i = order.size(); i > split; --i) topmost_first(order[i - 1], out);
    out.push_back(node);
    for (std::size_t i = split; i > 0; --i) topmost_first(order[i - 1], out);
}

/// The part of `r` on the screen (zero size when none).
engine::Rect on_screen(const engine::Rect& r) {
    const float x0 = std::max(r.min_x(), kScreen.min_x()),
                x1 = std::min(r.max_x(), kScreen.max_x());
    const float y0 = std::max(r.min_y(), kScreen.min_y()),
                y1 = std::min(r.max_y(), kScreen.max_y());
    // Boxes that only touch the screen's edge pass this test and come out with zero width or
    // height; the caller drops both kinds. A box from x 700 to 800 is cut to 700..768.
    if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.min_x() >= outer.min_x() && inner.max_x() <= outer.max_x() &&
           inner.min_y() >= outer.min_y() && inner.max_y() <= outer.max_y();
}

std::string describe(const engine::Node* node, const engine::Rect& box) {
    std::string name;
    // A menu item without a normal image falls through to the later cases and ends up with its
    // class name.
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node);
        item != nullptr && item->normal_image() != nullptr)
        name = "button " + item->normal_image()->texture_file();
    else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        name = sprite->texture_file();
    else
        name = node->class_name();
    char where[96];
    std::snprintf(where, sizeof where, " [%.1f..%.1f x %.1f..%.1f]", box.min_x(), box.max_x(),
                  box.min_y(), box.max_y());
    return name + where;
}

/// Whether a menu takes touches at all: enabled, and it and every node
/// above it shown (as the menu's own listener asks).
bool menu_takes_touches(const engine::Menu* menu) {
    if (!menu->is_enabled()) return false;
    for (const engine::Node* n = menu; n != nullptr; n = n->parent())
        if (!n->is_visible()) return false;
    return true;
}

/// A point off the screen that no swallowing item covers: a touch there
/// reaches the screen's own listener and hits nothing of it.
bool probe_point(const std::vector<TouchTarget>& swallowing, engine::Vec2& out) {
    // All six points lie outside the screen. They are checked against the full boxes, not the
    // clipped ones, because an item may reach past the edge; if every point is covered, the
    // screen's own targets are not asked.
    for (engine::Vec2 p :
         {engine::Vec2{-300, -300}, engine::Vec2{1100, -300}, engine::Vec2{-300, 1400},
          engine::Vec2{1100, 1400}, engine::Vec2{-5000, 512}, engine::Vec2{6000, -6000}}) {
        bool covered = false;
        for (const TouchTarget& t : swallowing) covered = covered || t.full_box.contains_point(p);
        if (!covered) {
            out = p;
            return true;
        }
    }
    return false;
}

/// Whether some point of `t`'s box is left to it by the swallowing targets
/// delivered before it (points every 2 design units, edges included).
bool reachable(const TouchTarget& t, const std::vector<TouchTarget>& all) {
    // Only a strictly lower rank takes touches away, so targets of equal rank never hide each
    // other.
    std::vector<const TouchTarget*> before;
    for (const TouchTarget& o : all)
        if (o.swallows && o.rank < t.rank && o.box.intersects(t.box)) before.push_back(&o);
    if (before.empty()) return true;
    // The far edge is added apart from the even steps: 10 to 15 gives 10, 12, 14 and 15.
    const auto steps = [](float from, float to) {
        std::vector<float> v;
        for (float x = from; x < to; x += 2.0f) v.push_back(x);
        v.push_back(to);
        return v;
    };
    for (float x : steps(t.box.min_x(), t.box.max_x()))
        for (float y : steps(t.box.min_y(), t.box.max_y())) {
            bool taken = false;
            for (const TouchTarget* o : before) taken = taken || o->box.contains_point({x, y});
            // One free point is enough. Each point is tested against all the earlier boxes
            // together, so several that cover the target only between them still hide it.
            if (!taken) return true;
        }
    return false;
}

}  // namespace

engine::Rect world_box(const engine::Node* node) {
    // The bounding box is already in the parent's space, so the parent's transform is applied; the
    // node's own would count its position twice.
    const engine::Node* parent = node->parent();
    return parent != nullptr ? parent->node_to_world_transform().apply(node->bounding_box())
                             : node->bounding_box();
}

void tap_centre(GameHarness& h, const engine::Node* node) {
    // A failed ASSERT leaves only this function: the test is marked as failed, but its body goes
    // on.
    ASSERT_NE(node, nullptr);
    const engine::Rect box = world_box(node);
    h.tap(box.mid_x(), box.mid_y());
}

std::vector<TouchTarget> reachable_touch_targets(GameHarness& h) {
    std::vector<TouchTarget> found;
    engine::Scene* scene = h.scene();
    if (scene == nullptr) {
        ADD_FAILURE() << "no screen is running";
        return found;
    }
    auto& dispatcher = engine::Director::instance().event_dispatcher();
    if (!dispatcher.is_enabled()) {
        ADD_FAILURE() << "input is locked: its targets cannot be read";
        return found;
    }

    // The menus, in delivery order, and where the screen's own listener sits.
    std::vector<engine::Node*> order;
    topmost_first(scene, order);
    const engine::Node* screen = scene->children().empty() ? nullptr : scene->children()[0].get();
    // One count runs through menus and screen alike. With two items above the screen's own
    // listener and one below it, the items get 0, 1 and 3 and the screen 2; -1 means there is no
    // screen layer.
    int rank = 0, screen_rank = -1;
    for (engine::Node* n : order) {
        if (n == screen) screen_rank = rank++;
        const auto* menu = dynamic_cast<const engine::Menu*>(n);
        if (menu == nullptr || !menu_takes_touches(menu)) continue;
        const std::vector<engine::Node*> items = menu->children_in_draw_order();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {  // as the menu asks them
            const auto* item = dynamic_cast<const engine::MenuItem*>(*it);
            if (item == nullptr || !item->is_visible() || !item->is_enabled()) continue;
            TouchTarget t;
            t.node = item;
            t.full_box = world_box(item);
            t.box = on_screen(t.full_box);
            t.swallows = true;
            t.rank = rank++;
            t.what = describe(item, t.full_box);
            found.push_back(t);
        }
    }

    // The screen's own hit tests, asked by a touch that hits nothing of it.
    engine::Vec2 probe;
    if (screen_rank >= 0 && probe_point(found, probe)) {
        std::vector<const engine::Node*> asked;
        // A node may be asked more than once during the press and release, but is kept once.
        lumetta::GameLayer::set_hit_witness([&asked](const engine::Node* n) {
            if (std::find(asked.begin(), asked.end(), n) == asked.end()) asked.push_back(n);
        });
        h.press(probe.x, probe.y);
        h.release(probe.x, probe.y);
        // The witness holds a reference to `asked`, so it must be gone before that list is.
        lumetta::GameLayer::set_hit_witness({});
        for (const engine::Node* n : asked) {
            TouchTarget t;
            t.node = n;
            t.full_box = world_box(n);
            t.box = on_screen(t.full_box);
            // One listener asks all of these, so they share its rank.
            t.rank = screen_rank;
            t.what = describe(n, t.full_box);
            found.push_back(t);
        }
    }

    std::vector<TouchTarget> out;
    for (const TouchTarget& t : found) {
        if (t.box.size.width <= 0.0f || t.box.size.height <= 0.0f) continue;  // off the screen
        // Compared with everything found, not just what was kept so far, so the result does not
        // depend on the order of the loop.
        if (reachable(t, found)) out.push_back(t);
    }
    // sharing_pairs relies on this order: of two targets, the one at the lower index is delivered
    // first or together with the other.
    std::stable_sort(out.begin(), out.end(),
                     [](const TouchTarget& a, const TouchTarget& b) { return a.rank < b.rank; });
    return out;
}

namespace {
/// The pairs that share a point, as indices into `targets`.
std::vector<std::pair<std::size_t, std::size_t>> sharing_pairs(
    const std::vector<TouchTarget>& targets) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            const TouchTarget& a = targets[i];  // delivered first (or with b)
            const TouchTarget& b = targets[j];
            if (!a.box.intersects(b.box)) continue;
            // A button lying wholly on top of a larger one is allowed: with `a` at 100..200 inside
            // `b` at 50..300, the touch goes to `a` and `b` keeps the rest. A partial overlap is
            // still reported.
            if (a.swallows && b.swallows && a.rank < b.rank && contains(b.box, a.box)) continue;
            pairs.emplace_back(i, j);
        }
    return pairs;
}
}  // namespace

std::vector<std::string> shared_touch_points(const std::vector<TouchTarget>& targets) {
    std::vector<std::string> faults;
    for (const auto& [i, j] : sharing_pairs(targets))
        faults.push_back(targets[i].what + " and " + targets[j].what);
    return faults;
}

std::size_t expect_no_shared_touch_points(GameHarness& h, const std::string& where, double seconds,
                                          double step) {
    // Kept across all the samples, so a pair that overlaps for many steps fails only once.
    std::set<std::pair<const engine::Node*, const engine::Node*>> reported;
    std::size_t first = 0;
    for (double t = 0.0;; t += step) {
        const std::vector<TouchTarget> targets = reachable_touch_targets(h);
        // The count at the first sample is returned, so a caller can check that there were targets
        // to compare.
        if (t == 0.0) first = targets.size();
        for (const auto& [i, j] : sharing_pairs(targets))
            if (reported.insert({targets[i].node, targets[j].node}).second)
                ADD_FAILURE() << where << " (after " << t << " s): " << targets[i].what << " and "
                              << targets[j].what;
        // The margin absorbs rounding: three steps of 0.1 add up to slightly more than 0.3, yet
        // the sample at 0.3 is still taken. `step` must be above zero or the loop would not end;
        // with `seconds` at 0 there is one sample and no time passes.
        if (t + step > seconds + 1e-9) break;
        h.advance(step);
    }
    return first;
}

}  // namespace testing_support
