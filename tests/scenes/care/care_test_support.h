#pragma once
// Drives a care scene through input only: finds the current tool's pick-up
// box in the panel, computes where the finger must be so that the tool's
// active box (tip target or in-hand sprite) covers a target, and rubs.
// Everything is computed from bounding boxes, never from image sizes. Also
// the checks the spa tests share: a point on screen, a sprite at scale 0, a
// sound looping now, and whether a sprite's picture is drawn at a point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scenes/care/CareScene.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GameHarness.h"

namespace care_test {

/// A node's bounding box in design (world) space.
inline engine::Rect world_box(const engine::Node* node) {
    const engine::Node* parent = node->parent();
    return parent != nullptr ? parent->node_to_world_transform().apply(node->bounding_box())
                             : node->bounding_box();
}

inline engine::Vec2 centre(const engine::Rect& r) { return {r.mid_x(), r.mid_y()}; }
inline engine::Vec2 centre_of(const engine::Node* node) { return centre(world_box(node)); }

inline bool boxes_touch(const engine::Node* a, const engine::Node* b) {
    return world_box(a).intersects(world_box(b));
}

inline bool on_screen(engine::Vec2 p) {
    return p.x >= 0.0f && p.x <= 768.0f && p.y >= 0.0f && p.y <= 1024.0f;
}

inline bool at_zero(const engine::Node* n) { return n->scale_x() == 0.0f && n->scale_y() == 0.0f; }

inline bool looping(testing_support::EngineHarness& h, const std::string& file) {
    const auto loops = h.audio().looping_now();
    return std::find(loops.begin(), loops.end(), file) != loops.end();
}

/// Alpha of the picture of `sprite` at the design point `p` (0 outside it).
inline int alpha_at(const engine::Sprite* sprite, engine::Vec2 p) {
    const engine::Texture* texture = sprite->texture().get();
    if (texture == nullptr || texture->image().empty()) return 0;
    const engine::Vec2 local = sprite->convert_to_node_space(p);
    if (local.x < 0.0f || local.y < 0.0f) return 0;
    const int x = static_cast<int>(local.x);
    const int y = texture->height() - 1 - static_cast<int>(local.y);
    if (x < 0 || y < 0 || x >= texture->width() || y >= texture->height()) return 0;
    return texture->image().pixel(x, y).a;
}

/// Whether the picture of `sprite` is drawn (not transparent) at the design
/// point `p`.
inline bool drawn_at(const engine::Sprite* sprite, engine::Vec2 p) {
    return alpha_at(sprite, p) > 0;
}

/// Whether the picture of `sprite` is opaque at `p` and at eight points round
/// it `radius` away: `p` lies well inside what it shows, not on its rim.
inline bool covered_at(const engine::Sprite* sprite, engine::Vec2 p, float radius) {
    if (alpha_at(sprite, p) < 255) return false;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        if (alpha_at(sprite, {p.x + radius * std::cos(a), p.y + radius * std::sin(a)}) < 255)
            return false;
    }
    return true;
}

class CareDriver {
public:
    CareDriver(testing_support::GameHarness& h, lumetta::CareScene* scene) : h_(h), scene_(scene) {}

    int stage() const { return scene_->tool_needto_use; }
    const lumetta::CareScene::Tool& tool(int stage) const { return scene_->tool(stage); }
    const lumetta::CareScene::Tool& current() const { return scene_->tool(stage()); }

    /// Centre of a stage's pick-up box, on screen.
    engine::Vec2 pickup_point(int stage) const { return centre_of(tool(stage).pickup_box()); }

    /// Finger down on the current stage's pick-up box.
    void pick_up() { press(pickup_point(stage())); }

    /// Where the finger goes so that the current tool's active box is
    /// centred on `p` after a move.
    engine::Vec2 finger_for(engine::Vec2 p) const {
        const auto& t = current();
        if (t.tip != nullptr && t.tip_on_move.kind == lumetta::CareScene::Place::Kind::FromTool)
            return p - t.tip_on_move.point;
        return p;
    }
    engine::Vec2 finger_over(const engine::Node* target) const {
        return finger_for(centre_of(target));
    }

    void press(engine::Vec2 p) {
        finger_ = p;
        h_.press(p.x, p.y);
    }
    void move_to(engine::Vec2 p) {
        finger_ = p;
        h_.move(p.x, p.y);
    }
    /// One move with the active box centred on `target` (alternating by a
    /// tenth of a unit so that consecutive moves differ).
    void move_over(const engine::Node* target) {
        engine::Vec2 p = finger_over(target);
        wiggle_ = !wiggle_;
        p.x += wiggle_ ? 0.1f : -0.1f;
        move_to(p);
    }
    /// Moves over `target` until `done()` holds or `max_moves` were made;
    /// returns the number of moves made.
    int rub(const engine::Node* target, const std::function<bool()>& done, int max_moves = 400) {
        int moves = 0;
        while (!done() && moves < max_moves) {
            move_over(target);
            ++moves;
        }
        return moves;
    }
    /// Rubs until the current stage changes.
    int rub_until_next_stage(const engine::Node* target, int max_moves = 400) {
        const int s = stage();
        return rub(
            target, [&] { return stage() != s; }, max_moves);
    }
    void release() { h_.release(finger_.x, finger_.y); }
    engine::Vec2 finger() const { return finger_; }

private:
    testing_support::GameHarness& h_;
    lumetta::CareScene* scene_;
    engine::Vec2 finger_;
    bool wiggle_ = false;
};

/// A care scene under test: opens it as the running screen, with a driver.
template <class Spa>
class SpaTest : public ::testing::Test {
protected:
    void SetUp() override { open_spa(); }

    void open_spa() {
        h.run(Spa::createScene());
        attach();
    }
    /// From the running hub, as a player: taps the spa's tile, waits for
    /// the spa and takes it as the spa under test.
    void open_from_hub(const char* tile_image, const char* screen) {
        const engine::Sprite* tile = h.sprite_with_image(tile_image);
        ASSERT_NE(tile, nullptr) << tile_image;
        const engine::Vec2 at = centre_of(tile);
        h.tap(at.x, at.y);
        h.advance(1.0);
        ASSERT_EQ(h.screen_name(), screen);
        h.settle();
        attach();
    }
    /// The scene's stage played to its end by input (each spa's own way).
    virtual void play_stage() = 0;
    /// Plays stage after stage until `stage` is the current one.
    void play_to(int stage) {
        while (spa->tool_needto_use < stage && !::testing::Test::HasFatalFailure()) play_stage();
        ASSERT_EQ(spa->tool_needto_use, stage);
    }
    /// Takes the running screen as the spa under test.
    void attach() {
        spa = h.layer<Spa>();
        ASSERT_NE(spa, nullptr);
        drive = std::make_unique<CareDriver>(h, spa);
    }

    /// Waits out an input lock (a completion's, a sparkle's) and the slide.
    void settle() { h.advance(1.2); }

    /// Picks up the current stage's tool from its icon, which must be on
    /// screen, and makes the first move on the spot.
    void take_tool() {
        const engine::Vec2 p = drive->pickup_point(spa->tool_needto_use);
        ASSERT_TRUE(on_screen(p)) << "stage " << spa->tool_needto_use << ": icon off screen at "
                                  << p.x;
        drive->press(p);
        ASSERT_EQ(spa->tool_using, spa->tool_needto_use) << "the pick-up missed its icon";
        drive->move_to(p);
    }

    testing_support::GameHarness h;
    Spa* spa = nullptr;
    std::unique_ptr<CareDriver> drive;
};

}  // namespace care_test
