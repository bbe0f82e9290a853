#pragma once
// A nail spa under test and how a player finishes each of its stages, by
// input alone, with every finger point computed from bounding boxes.

#include <gtest/gtest.h>

#include <memory>

#include "app/GameState.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/scenes/care/care_test_support.h"
#include "tests/support/GameHarness.h"

namespace care_test {

class NailSpaTest : public SpaTest<Nail_Spa_Playarea> {
protected:
    using Spa = Nail_Spa_Playarea;

    /// Moves the dust remover so that the box that cleans finger f covers
    /// its dust: the tip, or for finger 9 the remover itself.
    void remover_over(int f) {
        if (f == 9)
            drive->move_to(centre_of(spa->finger_dust[f]));
        else
            drive->move_over(spa->finger_dust[f]);
    }

    /// With the tool of stage 2, 3 or 4 in hand: one move over each of its
    /// targets (both lathers and every foam; foam 1 to `washed`; every
    /// drop), which starts every change the stage needs without completing
    /// it.
    void rub_targets(int washed = Spa::kFoamCount) {
        switch (spa->tool_needto_use) {
            case 2:
                drive->move_over(spa->left_lather);
                drive->move_over(spa->right_lather);
                for (int i = 1; i <= Spa::kFoamCount; ++i) drive->move_over(spa->soap_mask[i]);
                break;
            case 3:
                for (int i = 1; i <= washed; ++i) drive->move_over(spa->soap_mask[i]);
                break;
            case 4:
                for (int j = 1; j <= Spa::kDropCount; ++j) drive->move_over(spa->water_drop[j]);
                break;
            default:
                FAIL() << "stage " << spa->tool_needto_use << " has no targets to rub";
        }
    }

    /// Plays the current stage to its end, then waits out the lock and
    /// lifts the finger.
    void play_stage() override {
        const int s = spa->tool_needto_use;
        take_tool();
        switch (s) {
            case 1:
                drive->move_over(spa->left_hand_target);
                drive->move_over(spa->right_hand_target);
                h.advance(0.6);
                drive->move_over(spa->right_hand_target);
                break;
            case 2:
            case 3:
            case 4:
                rub_targets(Spa::kDropCount);
                h.advance(1.1);
                drive->move_over(spa->soap_mask[1]);
                break;
            case 5:
                // Each cleaned fingertip sparkles 0.1 s later and locks
                // input for 1.0 s: wait for each before the next.
                for (int f = 1; f <= Spa::kFingerCount; ++f) {
                    remover_over(f);
                    settle();
                }
                remover_over(1);  // all clean: this move completes
                break;
            case 6:
                for (int f = 1; f <= Spa::kFingerCount; ++f) {
                    if (spa->finger_nail[f]->position_x() == Spa::kCutAwayX) continue;
                    drive->move_over(spa->finger_nail[f]);
                    if (spa->tool_needto_use == 6) settle();
                }
                break;
            default:
                FAIL() << "no stage " << s;
        }
        ASSERT_EQ(spa->tool_needto_use, s + 1) << "stage " << s << " did not complete";
        settle();
        drive->release();
    }

    ::Setting_Playarea* overlay() const { return lumetta::Setting_Playareanail; }
};

}  // namespace care_test
