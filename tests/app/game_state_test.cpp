/*
 * Drives the styling state through its namespace-level variables: a test sets a category's change
 * flag and count, calls the pass-on functions and reads the pass values, with a GameHarness built
 * first so that it begins from the initial values.
 */
#include <gtest/gtest.h>

#include "app/GameState.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

TEST(GameState, ARunStartsFromTheInitialValues) {
    GameHarness game;
    using namespace lumetta;
    for (int v : {pass_blush_count, pass_lash_count, pass_shadow_count, pass_lence_count,
                  pass_lips_count, pass_dress_count, pass_hair_count, pass_earing_count,
                  pass_neckles_count, pass_shoes_count, pass_braclate_count}) {
        EXPECT_EQ(v, 0);
        // Zero stands for nothing passed on, so it must never count as an item.
        EXPECT_FALSE(is_passed_item(v));
    }
    EXPECT_EQ(makeup_set, 1);
    EXPECT_EQ(dress_set, 1);
    EXPECT_EQ(FullScreen_ad, 0);
    EXPECT_TRUE(is_music_on);
    EXPECT_EQ(LanguageID, 0);
    EXPECT_EQ(set_language, nullptr);
    EXPECT_EQ(temp, nullptr);
    EXPECT_EQ(lumetta::Setting_Playarea, nullptr);
}

// Item 10 is an item like any other: passed on, it is not taken for "nothing".
TEST(GameState, EveryItemNumberSurvivesThePassOn) {
    GameHarness game;
    using namespace lumetta;
    for (int item = 1; item <= 10; ++item) {
        SCOPED_TRACE(item);
        // At its initial 1 the makeup pass would copy nothing and the lips would stay 0.
        makeup_set = 2;
        change_lips = 1, lips_count = item;
        change_braclate = 1, braclate_count = item;
        pass_on_makeup();
        pass_on_clothing();
        EXPECT_EQ(pass_lips_count, item);
        EXPECT_EQ(pass_braclate_count, item);
        EXPECT_TRUE(is_passed_item(pass_lips_count));
    }
}

TEST(GameState, TheMakeupIsPassedOnlyOnceTheMakeupTableWasBuilt) {
    GameHarness game;
    using namespace lumetta;
    change_shadow = 1, shadow_count = 6;
    pass_on_makeup();
    EXPECT_EQ(pass_shadow_count, 0);
    // The choice is not made again, so the refused call above must have left it pending.
    makeup_set = 2;
    pass_on_makeup();
    EXPECT_EQ(pass_shadow_count, 6);
    // Unchosen categories keep what they had.
    EXPECT_EQ(pass_lence_count, 0);
}

TEST(GameState, TheThirtyFirstChoiceAndEveryThirtiethAfterItAskForAnAdvertisement) {
    GameHarness game;
    for (int choice = 1; choice <= 91; ++choice) {
        lumetta::count_item_choice();
        // Choice 60 still expects one request, 61 the second.
        const int expected = choice >= 91 ? 3 : choice >= 61 ? 2 : choice >= 31 ? 1 : 0;
        ASSERT_EQ(game.host().count("AppLovin_FullAd"), expected) << "choice " << choice;
    }
    // Choice 91 opens a new round of thirty, so the counter reads 1, not 91.
    EXPECT_EQ(lumetta::FullScreen_ad, 1);
}

}  // namespace
