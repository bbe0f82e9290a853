#include "scenes/front/Loading_Screen.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/GameLayer.h"
#include "engine/Device.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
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
    game.advance(lumetta::kExitDialogStands);
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 2);
    game.advance(7.6);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
}

// The host answers nothing, and its dialog takes the back key once it
// shows: while a request stands (less than half a second, no touch since)
// the back key asks nothing more, however often it is pressed.
TEST_F(LoadingScreenTest, ABackKeyMashedOnTheWayOutAsksForOneExitDialog) {
    game.settle();
    engine::Director& d = engine::Director::instance();
    for (int i = 0; i < 200; ++i) {
        d.dispatch_key(engine::KeyCode::Back, true);
        d.dispatch_key(engine::KeyCode::Back, false);
    }
    EXPECT_EQ(game.host().count("extiDialog"), 1);
    for (int i = 0; i < 25; ++i) game.back();  // one a frame for 25 frames
    EXPECT_EQ(game.host().count("extiDialog"), 1) << "still standing";
    game.advance(lumetta::kExitDialogStands - 25.0 / 60.0);
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 2) << "stood its half second";

    game.tap(384.0f, 512.0f);  // the player is back in the game
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 3) << "a touch means no dialog covers the game";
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

// The rocking trees stand below the grown loading pill: no leaf reaches it, even
// tipped 2 degrees, whose rise at the crown's edge is a few points.
TEST_F(LoadingScreenTest, TheTreesStayBelowTheLoadingPill) {
    game.advance(6.2);
    engine::Sprite* pill = game.sprite_with_image("Loading-1.png");
    if (pill == nullptr) pill = game.sprite_with_image("Loading-2.png");
    if (pill == nullptr) pill = game.sprite_with_image("Loading-3.png");
    if (pill == nullptr) pill = game.sprite_with_image("Loading-4.png");
    ASSERT_NE(pill, nullptr);
    // the design y of a sprite's lowest and highest opaque rows
    auto rows = [](const engine::Sprite* s) {
        const engine::Image& im = s->texture()->image();
        const engine::Rect b = s->bounding_box();
        int first = -1, last = -1;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                if (im.pixel(x, y).a > 32) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        const float k = b.size.height / float(im.height);
        return std::pair{b.max_y() - float(last + 1) * k, b.max_y() - float(first) * k};
    };
    const float pill_bottom = rows(pill).first;
    for (const char* name : {"Tree-1.png", "Tree-2.png", "Tree-3.png"}) {
        engine::Sprite* tree = game.sprite_with_image(name);
        ASSERT_NE(tree, nullptr) << name;
        const float saved = tree->rotation();
        tree->set_rotation(0);
        const float top = rows(tree).second;
        tree->set_rotation(saved);
        const float rise = tree->bounding_box().size.width / 2 * 0.035f;
        EXPECT_LT(top + rise, pill_bottom) << name << " reaches the loading pill";
    }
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
