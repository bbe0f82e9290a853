// The two styling layouts row by row, in the order they are built: image,
// design point, scale and z of every sprite, the thumbnails' parking places
// and the settings overlay last.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "engine/Sprite.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"

using styling_test::GameHarness;

namespace {

// Builds each styling scene, walks the layer's child list by index and compares it with
// hand-written tables, so a sprite added, dropped or moved in the build order fails at the row
// where the lists part. Fixed sprites come first, then ten thumbnails for each category, then the
// video button and the settings overlay. The total checked at the end catches anything appended
// beyond the tables.
struct Row {
    std::string image;
    float x, y;
    float scale_x, scale_y;
    int z;
};

/// The layer's children from `first` on match `rows`, one sprite a row.
void expect_rows(const engine::Node& layer, std::size_t first, const std::vector<Row>& rows,
                 const std::string& what) {
    // The size is asserted before indexing, so a layer with too few children ends the check here
    // and never reads past the list.
    const auto& children = layer.children();
    ASSERT_GE(children.size(), first + rows.size()) << what;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Names the row in failure messages, counted from 1: the first row of a block starting at
        // child 26 is reported as row 27.
        SCOPED_TRACE(what + " row " + std::to_string(first + r + 1) + " " + row.image);
        // The cast yields null for a child that is not a sprite, and the assertion after it stops
        // the check before the pointer is used.
        const auto* sprite = dynamic_cast<const engine::Sprite*>(children[first + r].get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture_file(), row.image);
        EXPECT_FLOAT_EQ(sprite->position_x(), row.x);
        EXPECT_FLOAT_EQ(sprite->position_y(), row.y);
        EXPECT_FLOAT_EQ(sprite->scale_x(), row.scale_x);
        EXPECT_FLOAT_EQ(sprite->scale_y(), row.scale_y);
        EXPECT_EQ(sprite->local_z_order(), row.z);
        // Parked sprites count as visible too: they are kept out of sight by their x position, not
        // by hiding them.
        EXPECT_TRUE(sprite->is_visible());
    }
}

/// Ten parked thumbnails of one category.
std::vector<Row> parked(const char* pattern, float scale, const std::array<float, 10>& heights) {
    // The rows share x 1500, which is off screen to the right, z 0 and one scale for both axes.
    // Item numbers start at 1, so heights[0] belongs to item 1.
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back({lumetta::numbered(pattern, i + 1), 1500,
                        heights[static_cast<std::size_t>(i)], scale, scale, 0});
    }
    return rows;
}

void expect_settings_last(const engine::Node& layer, std::size_t rows) {
    // An exact count, with the overlay included in it. It also ensures that the list is not empty
    // before back() is called on it.
    ASSERT_EQ(layer.children().size(), rows);
    const auto* settings = dynamic_cast<const Setting_Playarea*>(layer.children().back().get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->local_z_order(), 500);
}

}  // namespace

// The total is 26 fixed sprites, 8 categories of 10 thumbnails, the video button and the settings
// overlay: 26 + 80 + 1 + 1 = 108.
TEST(StylingLayout, MakeupTableBuildsItsHundredAndEightRows) {
    GameHarness h;
    h.run(Makeup_screen_playarea::createScene());
    h.frame();
    const auto* m = h.layer<Makeup_screen_playarea>();
    ASSERT_NE(m, nullptr);

    expect_rows(*m, 0,
                {
                    {"makeup_I-Pad-Size.png", 384, 512, 1, 1, 0},
                    {"Eye-White-Part.png", 375.014343f, 676.729431f, 1, 1, 0},
                    {"Lence 1_Use.png", 373.017639f, 674.732727f, 1, 1, 0},
                    {"makeup_Character.png", 375, 523, 1, 1, 0},
                    {"Eye Shadow 5_Use.png", 375.014343f, 688.709717f, 1, 1, 0},
                    {"Eye Lash 1_Use.png", 372.019257f, 674.732727f, 1, 1, 0},
                    {"Neckless 1_Use.png", 386.99469f, 214.491959f, 1, 1, 0},
                    {"Blusher 1_Use.png", 376.012695f, 550.936035f, 1, 1, 0},
                    {"makeupHair 5_Use.png", 386.99469f, 504.009827f, 1, 1, 0},
                    {"Earing 1_Use.png", 380.004486f, 523.980286f, 1, 1, 0},
                    {"Lips 1_Use.png", 375.014343f, 524.978699f, 1, 1, 0},
                    {"Bottom-Penall.png", 384, -10, 1, 1, 0},
                    {"Bottom-Penall.png", 384, 140.637901f, 1, 1, 0},
                    {"down_panal_next_button.png", 735.422363f, 270.334534f, 1, 1, 0},
                    {"down_panal_back_button.png", -30, 300, 1, 1, 0},
                    {"Lence-Tool-Penal.png", 150, 180, 1, 1, 0},
                    {"Eye-Lash-Tool-Penal.png", 620, 230, 1, 1, 0},
                    {"Eye-Shadow-Tool.png", 1500, 200, 1, 1, 0},
                    {"Comb-Tool-penal.png", 1650, 200, 1, 1, 0},
                    {"Lipstick-Penal.png", 1500, 150, 1, 1, 0},
                    {"Blusher-Tool-Penal.png", 1500, 150, 1, 1, 0},
                    {"Earing-Tool-Penal.png", 1500, 150, 1, 1, 0},
                    {"Neckless-Tool-Penal.png", 1500, 150, 1, 1, 0},
                    {"Side-Penal.png", 1500, 520, 1, 0.9f, 0},
                    {"dress_up_next_button.png", 1500, 140, 1, 1, 0},
                    {"dress_up_back_button.png", 1500, 905, 1, 1, 0},
                },
                "makeup");
    // The lower strip hangs from the middle of its bottom edge.
    EXPECT_EQ(m->bottom_strip->anchor_point(), (engine::Vec2{0.5f, 0.0f}));

    // The parking heights are uneven and are checked as they stand. Lens and hair start 770, 605
    // where the common list has 780, 680, and their items 9 and 10 share the height 580.
    constexpr std::array<float, 10> lens_hair{770, 605, 580, 480, 380, 280, 780, 680, 580, 580};
    constexpr std::array<float, 10> lash{770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
    constexpr std::array<float, 10> common{780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
    constexpr std::array<float, 10> lipstick{780, 680, 580, 480, 380, 280, 780, 680, 580, 580};
    // The order of these lists must match the order in which the scene adds its thumbnails, since
    // the rows are matched by child index and not by name.
    const std::vector<std::vector<Row>> thumbnails{
        parked("Lence %d_Penal.png", 1.0f, lens_hair),
        parked("Hair %d_Penal.png", 0.6f, lens_hair),
        parked("Eye Lash %d_Penal.png", 0.8f, lash),
        parked("Eye Shadow %d_Penal.png", 0.7f, common),
        parked("Lip %d_Penal.png", 0.6f, lipstick),
        parked("Blusher %d_Penal.png", 0.7f, common),
        parked("Earing %d_Penal 2.png", 0.7f, common),
        parked("Neckless %d_Penal.png", 0.6f, common),
    };
    // First child after the fixed sprites. Eight steps of ten bring it to 106, the index of the
    // video button below.
    std::size_t row = 26;
    for (const auto& category : thumbnails) {
        expect_rows(*m, row, category, "makeup thumbnails");
        row += category.size();
    }
    expect_rows(*m, 106, {{"video_ads_button.png", 60.430603f, 830.25061f, 0.9f, 0.9f, 0}},
                "makeup");
    expect_settings_last(*m, 108);
}

// Here 23 fixed sprites, 6 categories of 10 thumbnails, the video button and the overlay make 23 +
// 60 + 1 + 1 = 85.
TEST(StylingLayout, WardrobeBuildsItsEightyFiveRows) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    h.frame();
    // The category buttons slide in after the scene starts, so without this wait their x would not
    // yet be the 70 in the table.
    h.advance(0.6);  // the category buttons at rest
    const auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);

    // The rows follow the order of creation even where z does not: the bracelet with z 7 comes
    // before the hair with z 6, and the buttons with z 0 come after both. Sorting the table by z
    // would break the match.
    expect_rows(*d, 0,
                {
                    {"Dress_I Pad Size.png", 384, 512, 1, 1, 0},
                    {"dress_Eye-White-Part.png", 395.979919f, 919.330933f, 1, 1, 0},
                    {"Lence-1_Use.png", 395.979919f, 917.334229f, 1, 1, 0},
                    {"dress_Character.png", 384, 520, 1, 1, 0},
                    {"Eye-Shadow-1_Use.png", 395.979919f, 919.330933f, 1, 1, 0},
                    {"Eye Lash 1_Use.png", 395.979919f, 916.335876f, 0.25f, 0.25f, 0},
                    {"Blusher-1_Use.png", 397.976654f, 889.380188f, 1, 1, 0},
                    {"Lips 1_Use.png", 395.979919f, 878.398193f, 0.25f, 0.25f, 0},
                    {"Shoe 1_use.png", 462.870026f, 138.613297f, 1, 1, 0},
                    {"Dress 1_Use.png", 397.976654f, 451.100067f, 1, 1, 5},
                    {"Neckless-1_Use.png", 398.974976f, 789.544128f, 1, 1, 5},
                    {"Braclate 1_Use.png", 526.765137f, 736.631042f, 1, 1, 7},
                    {"Hair-2_Use.png", 399.973328f, 873.406433f, 1, 1, 6},
                    {"Earing-1_Use.png", 396.978241f, 875.403137f, 1, 1, 10},
                    {"Dress button.png", 70, 820, 1, 1, 0},
                    {"Earing Button.png", 70, 690, 1, 1, 0},
                    {"Hair_button.png", 70, 560, 1, 1, 0},
                    {"Neckless button.png", 70, 430, 1, 1, 0},
                    {"shoe Buttoon.png", 70, 300, 1, 1, 0},
                    {"Braclate Button.png", 70, 170, 1, 1, 0},
                    {"Side-Penal.png", 1500, 520, 1, 0.9f, 0},
                    {"dress_up_next_button.png", 1500, 150, 1, 1, 0},
                    {"dress_up_back_button.png", 1500, 905, 1, 1, 0},
                },
                "wardrobe");

    // Hair and bracelet differ from the common list in their first two heights alone.
    constexpr std::array<float, 10> hair_bracelet{770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
    constexpr std::array<float, 10> common{780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
    const std::vector<std::vector<Row>> thumbnails{
        parked("Hair %d_Penal.png", 0.6f, hair_bracelet),
        parked("Dress %d_Penal.png", 0.6f, common),
        parked("Earing %d_Penal.png", 0.6f, common),
        parked("Neckless %d_Penal.png", 0.6f, common),
        parked("Shoe_panel_%d.png", 0.6f, common),
        parked("Braclate %d_Penal.png", 0.6f, hair_bracelet),
    };
    // Starts behind the 23 fixed sprites and ends at 83 after six categories, where the video
    // button is expected.
    std::size_t row = 23;
    for (const auto& category : thumbnails) {
        expect_rows(*d, row, category, "wardrobe thumbnails");
        row += category.size();
    }
    expect_rows(*d, 83, {{"video_ads_button.png", 200, 820, 0.7f, 0.7f, 0}}, "wardrobe");
    expect_settings_last(*d, 85);
}
