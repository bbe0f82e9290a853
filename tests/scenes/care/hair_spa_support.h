#pragma once
// A hair spa under test and how a player finishes each of its stages, by
// input alone, with every finger point computed from bounding boxes.

#include <gtest/gtest.h>

#include <memory>

#include "app/GameState.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/scenes/care/care_test_support.h"
#include "tests/support/GameHarness.h"

namespace care_test {

class HairSpaTest : public ::testing::Test {
protected:
    void SetUp() override { open_spa(); }

    void open_spa() {
        h.run(Hair_Spa_Screen_Playarea::createScene());
        attach();
    }
    /// Takes the running screen as the hair spa under test.
    void attach() {
        spa = h.layer<Hair_Spa_Screen_Playarea>();
        ASSERT_NE(spa, nullptr);
        drive = std::make_unique<CareDriver>(h, spa);
    }

    /// Waits out a completion's input lock and the panel's slide.
    void settle() { h.advance(1.2); }

    /// Picks up the current stage's tool from its icon, which must be on
    /// screen, and makes the first move on the spot.
    void take_tool() {
        const engine::Vec2 p = drive->pickup_point(spa->tool_needto_use);
        ASSERT_TRUE(on_screen(p)) << "stage " << spa->tool_needto_use << ": icon off screen at " << p.x;
        drive->press(p);
        ASSERT_EQ(spa->tool_using, spa->tool_needto_use) << "the pick-up missed its icon";
        drive->move_to(p);
    }

    /// With the tool of stage 2, 3 or 4 in hand: one move over each of its
    /// targets (the lather and every foam, every foam, every drop), which
    /// starts every change the stage needs without completing it.
    void rub_targets() {
        switch (spa->tool_needto_use) {
            case 2:
                drive->move_over(spa->lather);
                for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i) drive->move_over(spa->soap_mask[i]);
                break;
            case 3:
                for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i) drive->move_over(spa->soap_mask[i]);
                break;
            case 4:
                for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j) drive->move_over(spa->water_drop[j]);
                break;
            default: FAIL() << "stage " << spa->tool_needto_use << " has no targets to rub";
        }
    }

    /// Plays the current stage of 1..4 to its end (stage 5 is timed: see
    /// start_dryer), then waits out the lock and lifts the finger.
    void play_stage() {
        const int s = spa->tool_needto_use;
        take_tool();
        switch (s) {
            case 1:
                ASSERT_TRUE(on_screen(drive->finger_over(spa->shampoo_target)));
                drive->move_over(spa->shampoo_target);  // lets the bottle go, lather grows
                h.advance(0.6);
                drive->release();
                take_tool();
                drive->move_over(spa->shampoo_target);  // lather full: done
                break;
            case 2:
            case 3:
            case 4:
                rub_targets();
                h.advance(1.1);
                drive->move_over(spa->soap_mask[1]);
                break;
            default: FAIL() << "stage " << s << " is not played by moves";
        }
        ASSERT_EQ(spa->tool_needto_use, s + 1) << "stage " << s << " did not complete";
        settle();
        drive->release();
    }

    void play_to(int stage) {
        while (spa->tool_needto_use < stage && !::testing::Test::HasFatalFailure()) play_stage();
        ASSERT_EQ(spa->tool_needto_use, stage);
    }

    ::Setting_Playarea* overlay() const { return lumetta::Setting_Playareahair; }

    testing_support::GameHarness h;
    Hair_Spa_Screen_Playarea* spa = nullptr;
    std::unique_ptr<CareDriver> drive;
};

}  // namespace care_test
