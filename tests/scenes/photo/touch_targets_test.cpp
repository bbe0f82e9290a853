// One touch acts on one thing: in the photo view, with its settings row
// closed and open and with the completion popup open over it, no two things
// a touch can reach share a point.

#include <gtest/gtest.h>

#include "engine/PictureSaver.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/photo/photo_view_playarea.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TouchTargets.h"

namespace {

using testing_support::expect_no_shared_touch_points;
using testing_support::tap_centre;

TEST(PhotoTouchTargets, NoTwoThingsATouchReachesShareAPoint) {
    testing_support::GameHarness h;
    h.run(photo_view_playarea::createScene());
    auto* p = h.layer<photo_view_playarea>();
    ASSERT_NE(p, nullptr);
    EXPECT_GE(expect_no_shared_touch_points(h, "photo view"), 4u);

    tap_centre(h, p->settings_panel->settings_button);
    h.advance(1.5);
    ASSERT_TRUE(p->settings_panel->panel_open);
    EXPECT_GE(expect_no_shared_touch_points(h, "photo view, settings row open"), 8u);
    tap_centre(h, p->settings_panel->settings_button);
    h.advance(1.5);

    tap_centre(h, p->camera_button);
    h.advance(1.5);  // captured, and the popup fully open
    ASSERT_TRUE(p->popup_showing);
    EXPECT_GE(expect_no_shared_touch_points(h, "completion popup"), 6u);
    engine::PictureSaver::instance().finish_all();
}

}  // namespace
