// One touch acts on one thing: at the makeup table and in the wardrobe, with
// every category open on both pages of its side panel, at every page of the
// makeup table's category bar and with the settings row open, no two things a
// touch can reach share a point.

#include <gtest/gtest.h>

#include <string>

#include "scenes/front/SettingsPanel.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TouchTargets.h"

namespace {

using testing_support::expect_no_shared_touch_points;
using testing_support::GameHarness;
using testing_support::tap_centre;

constexpr double kSlides = 0.9;  // a category's lock (0.7 s) and the thumbnails' slide (0.8 s)

/// Opens or closes an activity's settings row and waits until its buttons
/// take taps again.
void toggle_settings(GameHarness& h, Setting_Playarea* settings) {
    ASSERT_NE(settings, nullptr);
    const bool was_open = settings->panel_open;
    tap_centre(h, settings->settings_button);
    h.advance(1.5);
    ASSERT_NE(settings->panel_open, was_open);
}

class MakeupTable : public ::testing::Test {
protected:
    void SetUp() override {
        h.run(Makeup_screen_playarea::createScene());
        m = h.layer<Makeup_screen_playarea>();
        ASSERT_NE(m, nullptr);
    }

    /// Pages the bar to `page` through its own buttons.
    void bar_to(int page) {
        while (m->bar_page < page) {
            tap_centre(h, m->bar_next_button);
            h.advance(0.1);
        }
        while (m->bar_page > page) {
            tap_centre(h, m->bar_back_button);
            h.advance(0.1);
        }
        ASSERT_EQ(m->bar_page, page);
    }

    /// Checks every page of the bar, from the page it is on to 3, back to 1,
    /// and up to 3 again (the hair button stands elsewhere coming back).
    void check_bar_pages(const std::string& what) {
        for (int page : {1, 2, 3, 2, 1, 2, 3}) {
            bar_to(page);
            if (HasFatalFailure()) return;
            expect_no_shared_touch_points(h, what + ", bar page " + std::to_string(page));
        }
    }

    GameHarness h;
    Makeup_screen_playarea* m = nullptr;
};

TEST_F(MakeupTable, NoTwoThingsATouchReachesShareAPointOnAnyPage) {
    EXPECT_GE(expect_no_shared_touch_points(h, "makeup table"), 5u);
    check_bar_pages("no category open");
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        const std::string category = "category " + std::to_string(c);
        bar_to(styling_test::makeup_bar_page(c));
        tap_centre(h, m->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(kSlides);
        ASSERT_EQ(m->open_category, c);
        check_bar_pages(category + ", items 1 to 5");
        tap_centre(h, m->side_next_button);
        h.advance(kSlides);
        ASSERT_EQ(m->side_page, 1);
        check_bar_pages(category + ", items 6 to 10");
        tap_centre(h, m->side_back_button);
        h.advance(kSlides);
        ASSERT_EQ(m->side_page, 0);
        expect_no_shared_touch_points(h, category + ", items 1 to 5 again");
    }
    // The settings row along the top, over either page of the side panel.
    toggle_settings(h, m->settings);
    expect_no_shared_touch_points(h, "settings row open");
    tap_centre(h, m->side_next_button);
    h.advance(kSlides);
    expect_no_shared_touch_points(h, "settings row open, items 6 to 10");
}

TEST(Wardrobe, NoTwoThingsATouchReachesShareAPointOnAnyPage) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);
    h.advance(0.5);  // the category buttons at rest
    EXPECT_GE(expect_no_shared_touch_points(h, "wardrobe"), 8u);
    for (int c = 0; c < Dressup_playarea::kCategoryCount; ++c) {
        const std::string category = "category " + std::to_string(c);
        tap_centre(h, d->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(1.05);  // its lock is 1 s
        ASSERT_EQ(d->open_category, c);
        expect_no_shared_touch_points(h, category + ", items 1 to 5");
        tap_centre(h, d->side_next_button);
        h.advance(kSlides);
        ASSERT_EQ(d->side_page, 1);
        expect_no_shared_touch_points(h, category + ", items 6 to 10");
        tap_centre(h, d->side_back_button);
        h.advance(kSlides);
        ASSERT_EQ(d->side_page, 0);
        expect_no_shared_touch_points(h, category + ", items 1 to 5 again");
    }
    toggle_settings(h, d->settings);
    expect_no_shared_touch_points(h, "settings row open");
    tap_centre(h, d->side_next_button);
    h.advance(kSlides);
    expect_no_shared_touch_points(h, "settings row open, items 6 to 10");
}

}  // namespace
