// One touch acts on one thing: on the front screens, in every state their
// panels can be in (the main menu with its settings row closed and open, the
// language popup over it, the hub), no two things a touch can reach share a
// point while their buttons pulse.

#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/Loading_Screen.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TouchTargets.h"

namespace {

using testing_support::expect_no_shared_touch_points;
using testing_support::GameHarness;
using testing_support::tap_centre;

template <class T>
T* find_node(GameHarness& h) {
    for (engine::Node* n : h.all_nodes())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

TEST(FrontTouchTargets, NoTwoThingsATouchReachesShareAPoint) {
    GameHarness h;
    h.run(Loading_Screen::createScene());
    EXPECT_EQ(expect_no_shared_touch_points(h, "loading screen"), 0u) << "it takes no touch";

    h.run(HelloWorld::createScene());
    h.advance(1.0);  // zoomed out to its size
    EXPECT_GE(expect_no_shared_touch_points(h, "main menu", 1.4), 4u);

    auto* settings = find_node<Baby_setting_panel>(h);
    ASSERT_NE(settings, nullptr);
    tap_centre(h, settings->settings_button);
    h.advance(1.5);  // the row out, its buttons taking taps again
    ASSERT_TRUE(settings->panel_open);
    EXPECT_GE(expect_no_shared_touch_points(h, "main menu, settings row open", 1.4), 8u);
    tap_centre(h, settings->settings_button);
    h.advance(1.5);
    ASSERT_FALSE(settings->panel_open);

    tap_centre(h, h.sprite_with_image("Multi_Button.png"));
    h.advance(2.1);  // the language buttons from 1 s, the close button from 2 s
    EXPECT_GE(expect_no_shared_touch_points(h, "language popup", 2.0), 13u);

    h.run(level_screen::createScene());
    EXPECT_GE(expect_no_shared_touch_points(h, "hub", 1.6), 8u);
}

}  // namespace
