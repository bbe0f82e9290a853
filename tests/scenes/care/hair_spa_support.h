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

class HairSpaTest : public SpaTest<Hair_Spa_Screen_Playarea> {
protected:
    /// With the tool of stage 2, 3 or 4 in hand: one move over each of its
    /// targets (the lather and every foam, every foam, every drop), which
    /// starts every change the stage needs without completing it.
    void rub_targets() {
        switch (spa->tool_needto_use) {
            case 2:
                drive->move_over(spa->lather);
                for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
                    drive->move_over(spa->soap_mask[i]);
                break;
            case 3:
                for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
                    drive->move_over(spa->soap_mask[i]);
                break;
            case 4:
                for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j)
                    drive->move_over(spa->water_drop[j]);
                break;
            default:
                FAIL() << "stage " << spa->tool_needto_use << " has no targets to rub";
        }
    }

    /// Plays the current stage of 1..4 to its end (stage 5 is timed: see
    /// start_dryer), then waits out the lock and lifts the finger.
    void play_stage() override {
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
            default:
                FAIL() << "stage " << s << " is not played by moves";
        }
        ASSERT_EQ(spa->tool_needto_use, s + 1) << "stage " << s << " did not complete";
        settle();
        drive->release();
    }

    ::Setting_Playarea* overlay() const { return lumetta::Setting_Playareahair; }
};

}  // namespace care_test
