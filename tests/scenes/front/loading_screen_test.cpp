#include "scenes/front/Loading_Screen.h"

#include <gtest/gtest.h>

#include "app/GameLayer.h"
#include "engine/Device.h"
#include "engine/TextureCache.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

class LoadingScreenTest : public ::testing::Test {
protected:
    GameHarness game;
    // Watched from its first frame: every time below counts from the build.
    void SetUp() override { game.run_at_once(Loading_Screen::createScene()); }
};

TEST_F(LoadingScreenTest, BecomesTheMainMenuTenSecondsAfterItWasBuiltWhateverIsTapped) {
    ASSERT_EQ(game.screen_name(), "Loading_Screen");
    // Taps all over the screen, as a restless player would.
    for (int i = 0; i < 20; ++i) {
        game.tap(40.0f + 35.0f * static_cast<float>(i), 60.0f + 45.0f * static_cast<float>(i));
        game.advance(0.4);
    }
    EXPECT_EQ(game.screen_name(), "Loading_Screen");
    EXPECT_TRUE(game.host().calls().empty());
    game.advance(9.9 - 20 * (0.4 + 1.0 / 60.0));
    EXPECT_EQ(game.screen_name(), "Loading_Screen");
    game.advance(0.2);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
}

// The menu's images are decoded on the worker while the loading screen plays:
// the switch finds every image the menu shows asked for ahead.
TEST_F(LoadingScreenTest, TheMenuFindsItsImagesDecodedAhead) {
    engine::device::set_language_code("en");  // the title the record holds
    game.advance(9.9);
    const std::size_t before = engine::TextureCache::instance().unasked_decodes();
    game.advance(0.2);
    engine::device::set_language_code("");
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(engine::TextureCache::instance().unasked_decodes(), before);
}

TEST_F(LoadingScreenTest, BackAsksForTheExitDialogAndTheSwitchStillHappens) {
    game.advance(2.0);
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 1);
    EXPECT_EQ(game.screen_name(), "Loading_Screen");
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 2);
    game.advance(8.1);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
}

TEST_F(LoadingScreenTest, TheIndicatorStaysInvisibleForThreeSecondsThenGrowsToFullSize) {
    engine::Sprite* indicator = game.sprite_with_image("Loading-1.png");
    ASSERT_NE(indicator, nullptr);
    game.advance(2.9);
    EXPECT_EQ(indicator->scale_x(), 0.0f);
    EXPECT_EQ(indicator->scale_y(), 0.0f);
    game.advance(1.5);
    EXPECT_GT(indicator->scale_x(), 0.0f);
    EXPECT_LT(indicator->scale_x(), 1.0f);
    game.advance(1.7);
    EXPECT_EQ(indicator->scale_x(), 1.0f);
    // The frames keep cycling.
    EXPECT_NE(indicator->texture_file(), "");
}

TEST_F(LoadingScreenTest, TitleAndGirlArriveAtFourSecondsAndStay) {
    engine::Sprite* title = game.sprite_with_image("Loding_Salon_Title.png");
    engine::Sprite* girl = game.sprite_with_image("girl1.png");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(girl, nullptr);
    game.advance(1.9);
    EXPECT_EQ(title->position_y(), 1500.0f);
    EXPECT_EQ(girl->position_x(), -200.0f);
    game.advance(2.2);
    EXPECT_FLOAT_EQ(title->position_y(), 800.0f);
    EXPECT_FLOAT_EQ(girl->position_x(), 135.414459f);
    game.advance(3.0);
    EXPECT_FLOAT_EQ(title->position_y(), 800.0f);
}

TEST(LoadingScreenInput, StartsWithInputOnWhateverLockWasLeftBehind) {
    GameHarness game;
    lumetta::set_input_enabled(false);
    game.run(Loading_Screen::createScene());
    EXPECT_TRUE(lumetta::input_enabled());
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 1);
}

}  // namespace
