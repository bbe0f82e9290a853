// One touch acts on one thing: in the three spas, at every stage (each with
// its page of the tool panel) and with the settings row open, no two things
// a touch can reach share a point.

#include "scenes/front/SettingsPanel.h"
#include "tests/scenes/care/face_spa_support.h"
#include "tests/scenes/care/hair_spa_support.h"
#include "tests/scenes/care/nail_spa_support.h"
#include "tests/support/TouchTargets.h"

namespace care_test {
namespace {

using testing_support::expect_no_shared_touch_points;

template <class Spa>
class CareTouchTargets : public Spa {};

using Spas = ::testing::Types<FaceSpaTest, HairSpaTest, NailSpaTest>;
TYPED_TEST_SUITE(CareTouchTargets, Spas);

TYPED_TEST(CareTouchTargets, NoTwoThingsATouchReachesShareAPointAtAnyStage) {
    lumetta::CareScene* scene = this->spa;
    ::Setting_Playarea* settings = nullptr;
    for (engine::Node* n : this->h.all_nodes())
        if (auto* s = dynamic_cast<::Setting_Playarea*>(n)) settings = s;
    ASSERT_NE(settings, nullptr);

    testing_support::tap_centre(this->h, settings->settings_button);
    this->h.advance(1.5);  // the row out, its buttons taking taps again
    ASSERT_TRUE(settings->panel_open);
    EXPECT_GE(expect_no_shared_touch_points(this->h, "settings row open"), 6u);
    testing_support::tap_centre(this->h, settings->settings_button);
    this->h.advance(1.5);
    ASSERT_FALSE(settings->panel_open);

    for (int s = 1; s <= scene->stage_count(); ++s) {
        const std::string stage =
            "stage " + std::to_string(s) + ", " + std::string(scene->stage_name(s));
        ASSERT_EQ(scene->tool_needto_use, s);
        EXPECT_GE(expect_no_shared_touch_points(this->h, stage), 2u) << stage;
        if (s == scene->stage_count()) break;
        this->play_stage();
        if (this->HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace care_test
