#pragma once
// Small helpers shared by the makeup and wardrobe tests.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "scenes/front/level_screen.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/support/GameHarness.h"

namespace styling_test {

using testing_support::GameHarness;

inline const engine::Rect kScreen{0, 0, 768, 1024};

/// Whether any part of the node lies on the screen.
inline bool on_screen(const engine::Node* node) {
    return node != nullptr && node->bounding_box().intersects(kScreen) &&
           node->bounding_box().size.width > 0;
}

/// Taps the centre of the node's current bounding box.
inline void tap_node(GameHarness& h, const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Rect box = node->bounding_box();
    h.tap(box.mid_x(), box.mid_y());
}

/// The compliment sound among the effects played, or "".
inline std::string compliment_sound(const std::vector<std::string>& effects) {
    for (const std::string& e : effects) {
        if (e == "pretty.mp3" || e == "ohwow.mp3" || e == "Perfect.mp3") return e;
    }
    return {};
}

/// The particle file that goes with a compliment sound.
inline std::string effect_for(const std::string& sound) {
    if (sound == "pretty.mp3") return "like.plist";
    if (sound == "ohwow.mp3") return "ToolCompleteParticle.plist";
    if (sound == "Perfect.mp3") return "dress.plist";
    return {};
}

/// From the running hub, taps a tile and waits for its activity.
inline void open_from_hub(GameHarness& h, const std::string& tile_image) {
    ASSERT_NE(h.layer<level_screen>(), nullptr) << "the hub is not running";
    engine::Sprite* tile = h.sprite_with_image(tile_image);
    ASSERT_NE(tile, nullptr) << tile_image;
    h.settle();  // the hub may just have opened
    tap_node(h, tile);
    h.advance(1.0);
    h.settle();
}

/// The page of the makeup table's category bar that shows `category`'s button.
inline int makeup_bar_page(int category) {
    using C = Makeup_screen_playarea::Category;
    if (category == C::lens || category == C::eye_lash) return 1;
    if (category == C::eye_shadow || category == C::hair || category == C::lipstick) return 2;
    return 3;
}

inline void expect_at(const engine::Node* node, float x, float y, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->position_x(), x, 0.01f) << what;
    EXPECT_NEAR(node->position_y(), y, 0.01f) << what;
}

/// Thumbnails of every category but `open` that show on screen.
template <class Scene>
int thumbnails_on_screen_except(const Scene& scene, int open) {
    int n = 0;
    for (int c = 0; c < Scene::kCategoryCount; ++c) {
        if (c == open) continue;
        for (const engine::Sprite* t : scene.thumbnails[static_cast<std::size_t>(c)])
            n += on_screen(t) ? 1 : 0;
    }
    return n;
}

/// The side panel's column of one category at rest: the five items of
/// `page` (0: items 1 to 5, 1: items 6 to 10) in the slots at x 715 and
/// `heights`, its other five off screen, and no thumbnail of another
/// category on screen.
template <class Scene>
void expect_column(const Scene& scene, int category, int page, const std::array<float, 5>& heights,
                   const std::string& name) {
    const auto& items = scene.thumbnails[static_cast<std::size_t>(category)];
    for (int k = 0; k < 10; ++k) {
        const std::string what = name + " item " + std::to_string(k + 1);
        if (k / 5 == page)
            expect_at(items[static_cast<std::size_t>(k)], 715,
                      heights[static_cast<std::size_t>(k % 5)], what);
        else
            EXPECT_FALSE(on_screen(items[static_cast<std::size_t>(k)])) << what;
    }
    EXPECT_EQ(thumbnails_on_screen_except(scene, category), 0) << name;
}

}  // namespace styling_test
