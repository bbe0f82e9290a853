// The care mechanics every care scene shares, seen through the face spa:
// picking up only the current tool, putting down, the input lock, the panel
// slide, the star burst and the back key; and the strips behind the panel in
// all three spas.

#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"
#include "tests/scenes/care/face_spa_support.h"

namespace care_test {
namespace {

using lumetta::CareScene;

TEST_F(FaceSpaTest, ATouchOnAnotherStagesIconDoesNothing) {
    // Stage 1: the shower's icon is on screen but not yet usable.
    const engine::Vec2 shower_icon = drive->pickup_point(2);
    const engine::Vec2 shower_home = spa->tool(2).icon->position();
    drive->press(shower_icon);
    EXPECT_EQ(spa->tool_using, 0);
    drive->move_over(spa->face_mask);
    EXPECT_EQ(spa->face_mask->opacity(), 0);
    EXPECT_EQ(spa->tool(2).icon->position(), shower_home);
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 0);
    drive->release();

    // Stage 2: the applier's icon is back home, and dead.
    play_stage();
    drive->press(drive->pickup_point(1));
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_EQ(spa->applier->position().y, -2000.0f);
    drive->release();
    // The face with no tool in hand: nothing either.
    h.drag(384.0f, 600.0f, 400.0f, 500.0f, 10);
    EXPECT_EQ(spa->face_mask->opacity(), 255);
    EXPECT_EQ(spa->tool_needto_use, 2);
}

TEST_F(FaceSpaTest, PickUpTakesTheToolFromThePanelAndPutDownReturnsIt) {
    const CareScene::Tool& shower = spa->tool(2);
    play_stage();
    h.audio().clear();
    drive->pick_up();
    EXPECT_EQ(spa->tool_using, 2);
    EXPECT_EQ(spa->loop_sound_armed, 1);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(shower.icon->position(), CareScene::kIconAway);
    // The in-hand shower starts on the icon's place; tip and spray at their
    // pick-up offsets.
    const engine::Vec2 home{550.53717f, 230.496857f};
    EXPECT_EQ(spa->shower->position(), home);
    EXPECT_EQ(spa->shower_tip->position(), home + engine::Vec2(-80, 70));
    EXPECT_EQ(spa->shower_spray->position(), home + engine::Vec2(-80, 30));
    // Moving: the tool follows the finger, tip and spray their move offsets.
    drive->move_to({600.0f, 900.0f});
    EXPECT_EQ(spa->shower->position(), engine::Vec2(600.0f, 900.0f));
    EXPECT_EQ(spa->shower_tip->position(), engine::Vec2(520.0f, 970.0f));
    EXPECT_EQ(spa->shower_spray->position(), engine::Vec2(565.0f, 935.0f));
    EXPECT_EQ(h.audio().looping_now(), std::vector<std::string>{"shower.mp3"});
    EXPECT_EQ(spa->loop_sound_armed, 2);

    drive->release();
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_TRUE(h.audio().looping_now().empty());
    EXPECT_EQ(shower.icon->position(), home);
    for (engine::Node* n :
         {static_cast<engine::Node*>(spa->shower), static_cast<engine::Node*>(spa->shower_tip),
          static_cast<engine::Node*>(spa->shower_spray)})
        EXPECT_EQ(n->position(), engine::Vec2(414.948761f, -2000.0f));
    // A new pick-up arms the loop again.
    drive->pick_up();
    drive->move_to({600.0f, 900.0f});
    EXPECT_EQ(h.audio().count_effect("shower.mp3"), 2);
}

// A finger lifted during the input lock after a completion gives no
// touch-ended: the next stage's put-down (which stops all sounds) does not
// run. Lifted after the lock, it does.
struct LiftCase {
    const char* name;
    double lift_after;
    bool put_down_runs;
};

void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.name; }

class LiftDuringLock : public FaceSpaTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(LiftDuringLock, ReleaseIsDroppedOnlyWhileLocked) {
    drive->pick_up();
    drive->rub_until_next_stage(spa->face_mask);
    ASSERT_EQ(spa->tool_needto_use, 2);
    EXPECT_FALSE(lumetta::input_enabled());
    h.audio().clear();
    h.advance(GetParam().lift_after);
    drive->release();
    int stops = 0;
    for (const auto& c : h.audio().calls())
        if (c.op == "stop_all") ++stops;
    EXPECT_EQ(stops, GetParam().put_down_runs ? 1 : 0);
    h.advance(1.0);
    EXPECT_TRUE(lumetta::input_enabled());
    // Either way the next tool is ready to be picked up.
    drive->pick_up();
    EXPECT_EQ(spa->tool_using, 2);
}

INSTANTIATE_TEST_SUITE_P(FaceSpa, LiftDuringLock,
                         ::testing::Values(LiftCase{"LiftedDuringTheLock", 0.5, false},
                                           LiftCase{"LiftedAfterTheLock", 1.1, true}));

// The next tool grabbed during the lock that follows a completion: once the
// lock ends the finger takes it up where it is, and the drag works.
TEST_F(FaceSpaTest, AToolGrabbedDuringTheLockIsTakenUpWhenTheLockEnds) {
    drive->pick_up();
    drive->rub_until_next_stage(spa->face_mask);
    drive->release();
    ASSERT_EQ(spa->tool_needto_use, 2);
    h.advance(0.1);
    ASSERT_FALSE(lumetta::input_enabled());
    drive->pick_up();  // the shower, inside the lock
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    h.audio().clear();
    h.advance(1.0);
    ASSERT_TRUE(lumetta::input_enabled());
    EXPECT_EQ(spa->tool_using, 2) << "the held finger picked the shower up";
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 1);
    drive->rub_until_next_stage(spa->face_mask);
    EXPECT_GT(h.audio().count_effect("shower.mp3"), 0);
    EXPECT_EQ(spa->tool_needto_use, 3) << "the drag washed the mask off";
}

TEST_F(FaceSpaTest, BackKeyIsDeadDuringTheLockAndLeavesForTheHubAfterIt) {
    drive->pick_up();
    drive->rub_until_next_stage(spa->face_mask);
    drive->release();
    h.back();
    EXPECT_EQ(h.screen_name(), "spa_screen_playarea");
    h.advance(1.0);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

TEST_F(FaceSpaTest, BackKeyLeavesWithAToolInHand) {
    drive->pick_up();
    drive->move_over(spa->face_mask);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

// Leaving a care scene, whichever way, stops the tool's loop: it must not
// play on through the hub and into the next activity.
struct LeaveCase {
    const char* name;
    std::function<void(testing_support::GameHarness&, spa_screen_playarea*)> leave;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingWithALoop : public FaceSpaTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingWithALoop, StopsTheLoop) {
    drive->pick_up();
    drive->move_over(spa->face_mask);
    ASSERT_EQ(h.audio().looping_now(), std::vector<std::string>{"Cream_playing.mp3"});
    GetParam().leave(h, spa);
    ASSERT_NE(h.screen_name(), "spa_screen_playarea");
    EXPECT_TRUE(h.audio().looping_now().empty());
}

// A tap with a second finger, while the first holds the tool.
void second_finger_tap(engine::Vec2 p) {
    auto& director = engine::Director::instance();
    director.dispatch_touch(engine::TouchPhase::Began, 1, p);
    director.dispatch_touch(engine::TouchPhase::Ended, 1, p);
}

INSTANTIATE_TEST_SUITE_P(
    FaceSpa, LeavingWithALoop,
    ::testing::Values(LeaveCase{"BackKey", [](testing_support::GameHarness& h,
                                              spa_screen_playarea*) { h.back(); }},
                      LeaveCase{
                          "OverlayMenuButtonWithASecondFinger",
                          [](testing_support::GameHarness& h, spa_screen_playarea* spa) {
                              second_finger_tap(centre_of(spa->settings_overlay->settings_button));
                              h.advance(1.5);  // the row slides out; its buttons answer again
                              second_finger_tap(centre_of(spa->settings_overlay->second_button));
                              h.advance(0.6);
                          }},
                      LeaveCase{"AnyOtherSwitch",
                                [](testing_support::GameHarness& h, spa_screen_playarea*) {
                                    lumetta::switch_to(level_screen::createScene());
                                    h.frame();
                                }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FaceSpaTest, CompletionParksTheToolLocksInputAndBurstsStars) {
    drive->pick_up();
    drive->rub_until_next_stage(spa->face_mask);
    EXPECT_EQ(spa->face_mask->opacity(), 255);
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_EQ(spa->applier->position(), engine::Vec2(154.376724f, -2000.0f));
    EXPECT_EQ(spa->applier_tip->position(), engine::Vec2(154.376724f, -2000.0f));
    EXPECT_EQ(spa->tool(1).icon->position(), engine::Vec2(158.376724f, 180.0f));
    ASSERT_NE(spa->last_star_burst, nullptr);
    EXPECT_EQ(spa->last_star_burst->file(), "attrection_star.plist");
    EXPECT_EQ(spa->last_star_burst->position(), engine::Vec2(384.0f, 512.0f));
    EXPECT_EQ(spa->last_star_burst->local_z_order(), 0);
    EXPECT_EQ(spa->last_star_burst->parent(), spa);
    const auto played = h.audio().effects_played();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[played.size() - 2], "ohwow.mp3");
    EXPECT_EQ(played.back(), "Particle_sound.mp3");
    // Moves during the lock reach nothing; it ends after touch_lock_time.
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.95);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());
    // No slide after stage 1.
    EXPECT_EQ(spa->tool_panel->position_x(), 0.0f);
}

TEST_F(FaceSpaTest, PanelSlidesOnePageWithBackInOutEasing) {
    play_to_stage(2);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->rub_until_next_stage(spa->face_mask);
    drive->release();
    // Back-in-out first swings right, overshoots past the page at the end and
    // settles exactly one page to the left after 1.0 s.
    float max_x = 0.0f, min_x = 0.0f;
    for (int f = 0; f < 66; ++f) {
        h.frame();
        max_x = std::max(max_x, spa->tool_panel->position_x());
        min_x = std::min(min_x, spa->tool_panel->position_x());
    }
    EXPECT_GT(max_x, 0.0f);
    EXPECT_LT(min_x, -768.0f);
    EXPECT_NEAR(spa->tool_panel->position_x(), -768.0f, 0.01f);
    EXPECT_EQ(spa->tool_panel->position_y(), 10.0f);
    // The page-2 tool is on screen and can be taken.
    const engine::Vec2 p = drive->pickup_point(3);
    EXPECT_NEAR(p.x, 154.0f, 0.01f);
    drive->pick_up();
    EXPECT_EQ(spa->tool_using, 3);
}

TEST_F(FaceSpaTest, ToolsOfLaterPagesStartOffScreenAndJumpUnderTheFinger) {
    play_to_stage(3);
    if (HasFatalFailure()) return;
    drive->pick_up();
    // Panel coordinates taken as scene coordinates: off the right edge.
    EXPECT_GT(spa->dark_remover->position_x(), 768.0f);
    drive->move_to({300.0f, 500.0f});
    EXPECT_EQ(spa->dark_remover->position(), engine::Vec2(300.0f, 500.0f));
}

// The two "Bottom-Penall.png" strips: the lower one standing on the bottom
// edge (the face spa's 10 lower), the upper one centred at 140.64, both at
// z 0 over the row built just before them.
struct BackdropCase {
    const char* spa;
    std::function<std::unique_ptr<engine::Scene>()> make;
    float lower_y;
    const char* built_before;
};

void PrintTo(const BackdropCase& c, std::ostream* os) { *os << c.spa; }

class PanelBackdrops : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(PanelBackdrops, TwoStripsBehindThePanel) {
    testing_support::GameHarness h;
    h.run(GetParam().make());
    const auto* spa = h.layer<CareScene>();
    ASSERT_NE(spa, nullptr);
    std::vector<const engine::Sprite*> strips;
    const engine::Sprite* before = nullptr;
    for (const auto& child : spa->children()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        if (sprite == nullptr) continue;
        if (sprite->texture_file() == "Bottom-Penall.png") strips.push_back(sprite);
        if (sprite->texture_file() == GetParam().built_before) before = sprite;
    }
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_NE(before, nullptr);
    if (strips[0]->id() > strips[1]->id()) std::swap(strips[0], strips[1]);
    EXPECT_EQ(strips[0]->position(), engine::Vec2(384.0f, GetParam().lower_y));
    EXPECT_EQ(strips[0]->anchor_point(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(strips[1]->position(), engine::Vec2(384.0f, 140.637901f));
    EXPECT_EQ(strips[1]->anchor_point(), engine::Vec2(0.5f, 0.5f));
    for (const engine::Sprite* strip : strips) {
        EXPECT_EQ(strip->local_z_order(), 0);
        EXPECT_EQ(strip->scale_x(), 1.0f);
        EXPECT_EQ(strip->scale_y(), 1.0f);
        EXPECT_GT(strip->id(), before->id()) << "drawn over " << GetParam().built_before;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CareScenes, PanelBackdrops,
    ::testing::Values(BackdropCase{"Face", [] { return spa_screen_playarea::createScene(); },
                                   -10.0f, "Lips 1_Use.png"},
                      BackdropCase{"Hair", [] { return Hair_Spa_Screen_Playarea::createScene(); },
                                   0.0f, "Hair-Dust.png"},
                      BackdropCase{"Nail", [] { return Nail_Spa_Playarea::createScene(); }, 0.0f,
                                   "RIght-Hand-Dust.png"}),
    [](const ::testing::TestParamInfo<BackdropCase>& p) { return std::string(p.param.spa); });

}  // namespace
}  // namespace care_test
