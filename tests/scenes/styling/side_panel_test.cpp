// The side panel's picture against the thumbnails the two styling scenes put
// in it, for every category and both pages: each thumbnail stands inside the
// panel's well, centred on it across, clear of its rim, with nothing of the
// panel but the light well under it (no frame of the panel's own showing
// round a thumbnail).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"

using styling_test::GameHarness;
using styling_test::tap_node;

namespace {

/// The panel's picture read at design points.
struct PanelPicture {
    const engine::Sprite* panel;

    /// The pixel under a design point, or none off the picture.
    bool pixel(float x, float y, engine::Color4B& out) const {
        const engine::Texture* t = panel->texture().get();
        const engine::Vec2 local = panel->convert_to_node_space({x, y});
        const int px = static_cast<int>(std::floor(local.x));
        const int py = t->height() - 1 - static_cast<int>(std::floor(local.y));
        if (px < 0 || py < 0 || px >= t->width() || py >= t->height()) return false;
        out = t->image().pixel(px, py);
        return true;
    }
    /// Part of the panel and light: the well or the tray, not a rim line.
    bool light(float x, float y) const {
        engine::Color4B c;
        if (!pixel(x, y, c) || c.a < 200) return false;
        const double lum = (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0;
        return lum > 0.55;
    }
    /// From (x, y), the last light point before a rim line going (dx, dy).
    float edge(float x, float y, float dx, float dy) const {
        float last = dx != 0 ? x : y;
        for (int k = 0; k < 800 && light(x, y); ++k) {
            last = dx != 0 ? x : y;
            x += dx;
            y += dy;
        }
        return last;
    }
};

/// Checks the five thumbnails of `items` from `first` as they stand now.
void expect_in_the_well(const engine::Sprite* panel, const lumetta::styling::Thumbnails& items,
                        int first, const std::string& what) {
    const PanelPicture picture{panel};
    ASSERT_NE(panel->texture(), nullptr);
    for (int i = first; i < first + 5; ++i) {
        const engine::Rect b = items[static_cast<std::size_t>(i - 1)]->bounding_box();
        const std::string item = what + ", item " + std::to_string(i);
        ASSERT_TRUE(b.intersects(styling_test::kScreen)) << item << " is not in view";
        // Nothing but light panel under the thumbnail: no rim, no frame.
        int dark = 0;
        for (float x = std::ceil(b.min_x()); x <= b.max_x(); x += 1.0f)
            for (float y = std::ceil(b.min_y()); y <= b.max_y(); y += 1.0f)
                dark += picture.light(x, y) ? 0 : 1;
        EXPECT_EQ(dark, 0) << item << ": " << dark
                           << " points under it are off the panel or on a line of its own";
        // The well it stands in, bounded by the rim's lines: round it, and
        // centred on it across.
        const float cx = b.mid_x(), cy = b.mid_y();
        const float left = picture.edge(cx, cy, -0.5f, 0), right = picture.edge(cx, cy, 0.5f, 0);
        const float top = picture.edge(cx, cy, 0, 0.5f), bottom = picture.edge(cx, cy, 0, -0.5f);
        EXPECT_LT(right, 768.0f) << item << ": the well runs off the screen";
        EXPECT_NEAR((left + right) / 2, cx, 2.0f)
            << item << ": the well (" << left << " to " << right << ") is not centred on it";
        EXPECT_LE(left, b.min_x()) << item;
        EXPECT_GE(right, b.max_x()) << item;
        EXPECT_GE(top, b.max_y()) << item << " runs into the rim above";
        EXPECT_LE(bottom, b.min_y()) << item << " runs into the rim below";
    }
}

/// Both pages of a category's column: the first, the second after the side
/// panel's next button, and the first again after its back button.
template <class StylingScene>
void expect_both_pages_in_the_well(GameHarness& h, const StylingScene& scene,
                                   const lumetta::styling::Thumbnails& items,
                                   const std::string& what) {
    expect_in_the_well(scene.side_panel, items, 1, what);
    tap_node(h, scene.side_next_button);
    h.advance(0.9);
    expect_in_the_well(scene.side_panel, items, 6, what);
    tap_node(h, scene.side_back_button);
    h.advance(0.9);
    expect_in_the_well(scene.side_panel, items, 1, what + " again");
}

TEST(SidePanel, EveryMakeupColumnStandsInTheWell) {
    GameHarness h;
    h.run(Makeup_screen_playarea::createScene());
    auto* m = h.layer<Makeup_screen_playarea>();
    ASSERT_NE(m, nullptr);
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        while (m->bar_page < styling_test::makeup_bar_page(c)) tap_node(h, m->bar_next_button);
        tap_node(h, m->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(0.9);
        const auto& items = m->thumbnails[static_cast<std::size_t>(c)];
        const std::string what = "makeup category " + std::to_string(c);
        expect_both_pages_in_the_well(h, *m, items, what);
    }
}

TEST(SidePanel, EveryWardrobeColumnStandsInTheWell) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);
    h.advance(0.5);
    for (int c = 0; c < Dressup_playarea::kCategoryCount; ++c) {
        tap_node(h, d->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(1.05);
        const auto& items = d->thumbnails[static_cast<std::size_t>(c)];
        const std::string what = "wardrobe category " + std::to_string(c);
        expect_both_pages_in_the_well(h, *d, items, what);
    }
}

}  // namespace
