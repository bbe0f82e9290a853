#pragma once
// A face spa under test and how a player finishes each of its stages.

#include <gtest/gtest.h>

#include "scenes/care/spa_screen_playarea.h"
#include "tests/scenes/care/care_test_support.h"
#include "tests/support/GameHarness.h"

namespace care_test {

/// Panel page on screen while a face spa stage is current.
inline int face_page_of_stage(int stage) {
    static constexpr int kPages[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5};
    return kPages[stage];
}

class FaceSpaTest : public SpaTest<spa_screen_playarea> {
protected:
    /// Plays the current stage to its end through input, the way a player
    /// does, and waits until the next tool can be taken (input back on and
    /// the panel at rest). The finger is lifted during the input lock.
    void play_stage() override {
        const int s = spa->tool_needto_use;
        CareDriver& d = *drive;
        d.pick_up();
        ASSERT_EQ(spa->tool_using, s) << "stage " << s << ": the pick-up missed its icon";
        switch (s) {
            case 1:
                d.rub_until_next_stage(spa->face_mask);
                break;
            case 2:
                d.rub_until_next_stage(spa->face_mask);
                break;
            case 3:
                d.rub(spa->left_dark_part, [&] { return spa->left_dark_part->opacity() == 0; });
                d.rub_until_next_stage(spa->right_dark_part);
                break;
            case 4:
                for (int i = 1; i <= 6 && spa->tool_needto_use == 4; ++i)
                    d.move_over(spa->brow_hair[i]);
                break;
            case 5:
            case 6: {
                auto& spots = s == 5 ? spa->pimple : spa->pimple_red;
                for (int i = 1; i <= 6; ++i) d.move_over(spots[i]);
                h.advance(1.1);  // the last shrink finishes
                d.move_over(spots[1]);
                break;
            }
            case 7:
                d.rub_until_next_stage(spa->cream_mask);
                break;
            case 8:
                d.rub_until_next_stage(spa->cream_mask);
                break;
            case 9:
                d.move_over(spa->left_eye_cucumber);
                break;
            case 10:
                d.move_over(spa->right_eye_cucumber);
                break;
            case 11:
                d.move_over(spa->face_mask);
                break;
            default:
                FAIL() << "no stage " << s;
        }
        d.release();
        // Stage 9 ends 1.0 s after its slice is placed, stage 10 2.0 s after
        // (then 0.8 s of lock and a 1.0 s slide), the steamer 6.0 s after its
        // first move; the others lock input for 1.0 s while the panel slides.
        const double wait = s == 9 ? 1.1 : s == 10 ? 3.1 : s == 11 ? 6.1 : 1.1;
        h.advance(wait);
        ASSERT_EQ(spa->tool_needto_use, s + 1) << "stage " << s << " did not complete";
    }

    void play_to_stage(int stage) { play_to(stage); }
};

}  // namespace care_test
