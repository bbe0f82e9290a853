// The care rules' numbers, each pinned where a player meets it: how many
// strokes a mask takes to go on or come off, and the frame on which each
// timed change ends (a grow, a shrink, a slide, a lock, a stage's timer).
// A one-step change to any of them fails here.

#include <gtest/gtest.h>

#include "app/GameLayer.h"
#include "tests/scenes/care/face_spa_support.h"
#include "tests/scenes/care/hair_spa_support.h"
#include "tests/scenes/care/nail_spa_support.h"

namespace care_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Strokes over `target` until `done()` holds; the count.
int strokes_until(CareDriver& drive, const engine::Node* target, const std::function<bool()>& done,
                  int limit = 400) {
    int n = 0;
    while (!done() && n < limit) {
        drive.move_over(target);
        ++n;
    }
    return n;
}

bool at_scale(const engine::Node* node, float value) {
    return node->scale() == engine::Vec2(value, value);
}

// ---- the face spa ------------------------------------------------------------

// The face mask goes on 3 a stroke and is whole once it reaches 240:
// stroke 80 (0, 3, ..., 237, then 240 shows as 255).
TEST_F(FaceSpaTest, TheFaceMaskGoesOnInEightyStrokes) {
    drive->pick_up();
    const int n =
        strokes_until(*drive, spa->face_mask, [&] { return spa->face_mask->opacity() >= 237; });
    EXPECT_EQ(n, 79);
    EXPECT_EQ(spa->face_mask->opacity(), 237);
    EXPECT_EQ(spa->tool_needto_use, 1);
    drive->move_over(spa->face_mask);
    EXPECT_EQ(spa->face_mask->opacity(), 255);
    EXPECT_EQ(spa->tool_needto_use, 2);
}

// The shower washes it off 3 a stroke and clears it once it is down to 49
// (at 51 one more stroke clears it). The drops it meets grow for 0.2 s; at
// its end they start shrinking 2.0 s later, for 1.0 s. The completion locks
// input for 1.0 s and slides the panel a page in the same second; a tool put
// down leaves tool_using at 500, the game's "none".
TEST_F(FaceSpaTest, TheShowerWashesTheMaskOffThreeAStrokeAndKeepsItsTimes) {
    play_to_stage(2);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->release();
    EXPECT_EQ(spa->tool_using, 500);
    drive->pick_up();
    drive->move_over(spa->water_drop[1]);
    EXPECT_NEAR(
        h.advance_until([&] { return spa->water_drop[1]->number_of_running_actions() == 0; }), 0.2,
        kFrame / 2);
    EXPECT_GT(spa->water_drop[1]->scale().x, 0.0f);

    const int before = spa->face_mask->opacity();  // the drop's stroke may have met the mask
    ASSERT_TRUE(before == 255 || before == 252) << before;
    const int n =
        strokes_until(*drive, spa->face_mask, [&] { return spa->face_mask->opacity() <= 51; });
    EXPECT_EQ(spa->face_mask->opacity(), 51);
    EXPECT_EQ(before - 3 * n, 51) << "3 a stroke";
    EXPECT_EQ(spa->tool_needto_use, 2);
    drive->move_over(spa->face_mask);
    EXPECT_EQ(spa->face_mask->opacity(), 0);
    ASSERT_EQ(spa->tool_needto_use, 3);

    const float from = spa->tool_panel->position_x();
    EXPECT_NEAR(h.advance_until([] { return lumetta::input_enabled(); }), 1.0, kFrame / 2);
    EXPECT_EQ(spa->tool_panel->position_x(), from - 768.0f);
    EXPECT_EQ(spa->tool_panel->number_of_running_actions(), 0u) << "the slide ends with the lock";

    const auto drops_gone = [&] {
        for (int j = 1; j <= 5; ++j)
            if (!at_scale(spa->water_drop[j], 0.0f)) return false;
        return true;
    };
    const auto drops_shrinking = [&] {
        return spa->water_drop[1]->number_of_running_actions() > 0;
    };
    EXPECT_NEAR(h.advance_until(drops_shrinking), 1.0, kFrame / 2) << "2.0 s after the end";
    EXPECT_NEAR(h.advance_until(drops_gone), 1.0, kFrame / 2);
}

// The cream mask comes off in five rounds a stroke, 2 a round, cleared
// once down to 20: in stroke 24 (after 23 strokes it stands at 25).
TEST_F(FaceSpaTest, TheSecondShowerTakesTheCreamOffInTwentyFourStrokes) {
    play_to_stage(8);
    if (HasFatalFailure()) return;
    drive->pick_up();
    ASSERT_EQ(spa->cream_mask->opacity(), 255);
    int n = 0;
    while (spa->tool_needto_use == 8 && n < 100) {
        if (n == 23) {
            EXPECT_EQ(spa->cream_mask->opacity(), 25);
        }
        drive->move_over(spa->cream_mask);
        ++n;
    }
    EXPECT_EQ(n, 24);
    EXPECT_EQ(spa->cream_mask->opacity(), 0);
}

// The right slice ends its stage 2.0 s after it is laid on its eye, then
// input stays off for 0.8 s more.
TEST_F(FaceSpaTest, TheRightSliceEndsTwoSecondsAfterItIsLaidThenLocksForEightTenths) {
    play_to_stage(10);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_over(spa->right_eye_cucumber);
    ASSERT_TRUE(spa->right_eye_cucumber->is_visible());
    drive->release();
    EXPECT_NEAR(h.advance_until([&] { return spa->tool_needto_use == 11; }), 2.0, kFrame / 2);
    EXPECT_FALSE(lumetta::input_enabled());
    EXPECT_NEAR(h.advance_until([] { return lumetta::input_enabled(); }), 0.8, kFrame / 2);
}

// The steamer ends its stage 6.0 s after its first move.
TEST_F(FaceSpaTest, TheSteamerEndsSixSecondsAfterItsFirstMoveToTheFrame) {
    play_to_stage(11);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_to(drive->finger() + engine::Vec2(0.0f, 40.0f));
    EXPECT_NEAR(h.advance_until([&] { return spa->tool_needto_use == 12; }), 6.0, kFrame / 2);
}

// ---- the hair spa's washing tools (the nail spa shares them) -------------------

// Held, the bottle leans 30 degrees; let go on the head it tilts to 60 over
// half a second. The scrub's foam grows for 1.0 s, the shower's foam shrinks
// and its drops grow for 0.5 s, the towel's drops shrink for 0.5 s.
TEST_F(HairSpaTest, TheWashingToolsChangeWhatTheyTouchInTheirOwnTimes) {
    take_tool();
    EXPECT_EQ(spa->shampoo_bottle->rotation(), 30.0f);
    drive->move_over(spa->shampoo_target);
    EXPECT_NEAR(h.advance_until([&] { return spa->shampoo_bottle->rotation() == 60.0f; }), 0.5,
                kFrame / 2);
    drive->release();

    open_spa();
    play_to(2);
    take_tool();  // the scrub
    drive->move_over(spa->soap_mask[1]);
    EXPECT_NEAR(
        h.advance_until([&] { return spa->soap_mask[1]->number_of_running_actions() == 0; }), 1.0,
        kFrame / 2);
    EXPECT_GT(spa->soap_mask[1]->scale().x, 0.0f);
    drive->release();
    play_to(3);

    take_tool();  // the shower
    drive->move_over(spa->soap_mask[1]);
    EXPECT_NEAR(h.advance_until([&] { return at_scale(spa->soap_mask[1], 0.0f); }), 0.5,
                kFrame / 2);
    EXPECT_EQ(spa->water_drop[1]->number_of_running_actions(), 0u) << "its drop grew as long";
    drive->release();
    play_to(4);

    take_tool();  // the towel
    drive->move_over(spa->water_drop[1]);
    EXPECT_NEAR(h.advance_until([&] { return at_scale(spa->water_drop[1], 0.0f); }), 0.5,
                kFrame / 2);
}

// ---- the nail spa ----------------------------------------------------------

// The shower washes a hand's dirt 3 a stroke and clears it once it is down
// to 149: at 150 one more stroke clears it.
TEST_F(NailSpaTest, TheShowerClearsTheDirtOnceItIsDownTo149) {
    play_to(3);
    take_tool();
    const int n = strokes_until(*drive, spa->left_hand_dirt,
                                [&] { return spa->left_hand_dirt->opacity() <= 150; });
    EXPECT_EQ(spa->left_hand_dirt->opacity(), 150);
    EXPECT_EQ(n, 35);
    drive->move_over(spa->left_hand_dirt);
    EXPECT_EQ(spa->left_hand_dirt->opacity(), 0);
    EXPECT_FALSE(spa->left_hand_dirt->is_visible());
}

// A wiped fingertip's dust shrinks for 1.0 s; its sparkle comes 0.1 s after
// the wipe and locks input for 1.0 s.
TEST_F(NailSpaTest, TheDustShrinksForASecondAndItsSparkleComesATenthLaterForASecond) {
    play_to(5);
    take_tool();
    remover_over(3);
    h.audio().clear();
    EXPECT_NEAR(h.advance_until([&] { return h.audio().count_effect("pretty.mp3") == 1; }), 0.1,
                kFrame / 2);
    EXPECT_FALSE(lumetta::input_enabled());
    EXPECT_NEAR(h.advance_until([] { return lumetta::input_enabled(); }), 1.0, kFrame / 2);
    remover_over(4);
    EXPECT_NEAR(h.advance_until([&] { return at_scale(spa->finger_dust[4], 0.0f); }), 1.0,
                kFrame / 2);
}

}  // namespace
}  // namespace care_test
