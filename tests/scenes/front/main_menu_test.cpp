/*
 * Runs the main menu in a simulated game and checks the title it picks, its buttons, the back key
 * and the video lock. Taps go to fixed points, and results are read from the screen name, the
 * sounds played, the calls made to the host and the nodes in the scene. The device language, the
 * asset folders and the texture cache outlive a single harness, so a test that changes them puts
 * them back before it ends. Several waits depend on the menu's first second, during which the back
 * key is ignored although play already works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/LanguageSelection.h"
#include "tests/scenes/front/front_support.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

constexpr engine::Vec2 kPlay{650.7f, 495.0f};
constexpr engine::Vec2 kVideo{700.0f, 330.0f};
constexpr engine::Vec2 kLanguage{100.0f, 200.0f};
constexpr engine::Vec2 kSettings{700.0f, 200.0f};

// Tries the eleven title images and returns those on screen. Comparing the result with a list of
// one therefore proves both that the right title is there and that no second one is.
std::vector<std::string> titles_shown(const GameHarness& game) {
    std::vector<std::string> out;
    for (int n = 1; n <= 11; ++n) {
        const std::string file = lumetta::numbered("Language_title_%d.png", n);
        if (game.sprite_with_image(file) != nullptr) out.push_back(file);
    }
    return out;
}

// A stored language number, the device's language code and the number of the title image that must
// appear.
struct TitleCase {
    int stored;  // 0: nothing stored
    const char* device;
    int title;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << "stored " << c.stored << ", device " << c.device;
}

class MainMenuTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MainMenuTitle, ShowsTheStoredLanguageOrElseTheDevicesOne) {
    const TitleCase& c = GetParam();
    GameHarness game;
    // For 0 the key is not written at all, so the menu meets a store without a choice. This has to
    // happen before the scene is created.
    if (c.stored != 0) engine::SettingsStore::instance()->set_integer("set_language", c.stored);
    engine::device::set_language_code(c.device);
    game.run(HelloWorld::createScene());
    // Put back straight after the run, so that later tests don't inherit the code. The title has
    // to be chosen by then.
    engine::device::set_language_code("");
    EXPECT_EQ(titles_shown(game),
              std::vector<std::string>{lumetta::numbered("Language_title_%d.png", c.title)});
}

// A stored number from 1 to 11 wins over the device: 7 with "ar" gives title 7. Anything outside,
// such as 12, 99 or -3, counts as nothing stored, so 12 with "ja" gives 8. An unknown code like
// "xx" falls back to title 3.
INSTANTIATE_TEST_SUITE_P(
    Languages, MainMenuTitle,
    ::testing::Values(TitleCase{7, "ar", 7}, TitleCase{7, "zh", 7}, TitleCase{6, "en", 6},
                      TitleCase{11, "de", 11}, TitleCase{1, "es", 1}, TitleCase{0, "pt", 3},
                      TitleCase{0, "xx", 3}, TitleCase{0, "ar", 1}, TitleCase{0, "zh", 2},
                      TitleCase{0, "fr", 4}, TitleCase{0, "de", 5}, TitleCase{0, "ja", 8},
                      TitleCase{0, "ko", 9}, TitleCase{0, "ru", 10}, TitleCase{0, "es", 11},
                      TitleCase{12, "ja", 8}, TitleCase{99, "pt", 3}, TitleCase{-3, "ko", 9}),
    [](const ::testing::TestParamInfo<TitleCase>& p) {
        const int stored = p.param.stored;
        // A minus sign is not allowed in a test name, so -3 with "ko" becomes
        // StoredMinus3Device_ko.
        return (stored < 0 ? "StoredMinus" + std::to_string(-stored)
                           : "Stored" + std::to_string(stored)) +
               "Device_" + p.param.device;
    });

TEST(MainMenu, AMissingTitleImageLeavesTheMenuWithoutATitleAndRunning) {
    GameHarness game;
    // An art folder that lacks the English title.
    const std::filesystem::path pack = game.data_dir() + "/pack";
    std::filesystem::create_directories(pack);
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::art_pack_dir())) {
        if (entry.path().filename() == "Language_title_3.png") continue;
        // Links the art instead of copying it. A relative link target would be resolved from the
        // pack folder, so the art folder's path has to be absolute.
        std::filesystem::create_symlink(entry.path(), pack / entry.path().filename());
    }
    const auto saved_dirs = engine::FileUtils::instance().asset_dirs();
    engine::FileUtils::instance().set_asset_dirs({pack.string()});
    // A title decoded by an earlier test could otherwise still come from the cache and hide the
    // missing file.
    engine::TextureCache::instance().clear();
    engine::device::set_language_code("en");

    game.run(HelloWorld::createScene());
    engine::device::set_language_code("");
    // The checks from here on are EXPECTs: an ASSERT would return on failure and leave the reduced
    // art folder set for the tests that follow.
    EXPECT_TRUE(titles_shown(game).empty());
    EXPECT_NE(game.sprite_with_image("Play-Button.png"), nullptr);
    game.advance(1.0);
    game.tap(kPlay.x, kPlay.y);
    EXPECT_EQ(game.screen_name(), "level_screen");

    engine::FileUtils::instance().set_asset_dirs(saved_dirs);
    engine::TextureCache::instance().clear();
}

TEST(MainMenu, EachVisitAsksForOneFullScreenAdvertisement) {
    GameHarness game;
    game.run(HelloWorld::createScene());
    EXPECT_EQ(game.host().count("showChartboost_FULLAD"), 1);
    game.advance(1.0);
    game.tap(kPlay.x, kPlay.y);
    ASSERT_EQ(game.screen_name(), "level_screen");
    game.settle();
    game.back();
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    // Coming back from the hub builds a new menu, which asks again, so the host's running count
    // goes from 1 to 2.
    EXPECT_EQ(game.host().count("showChartboost_FULLAD"), 2);
}

TEST(MainMenu, PlayWorksWithinTheFirstSecondButBackOnlyFromOne) {
    {
        GameHarness game;
        // Started so that time counts from the menu's first frame, because the checks below depend
        // on how old the menu is.
        game.run_at_once(HelloWorld::createScene());
        game.advance(0.6);
        game.back();
        EXPECT_EQ(game.host().count("extiDialog"), 0);
        // 0.6 + 0.5 = 1.1, just past the second from which the back key is heard.
        game.advance(0.5);
        game.back();
        EXPECT_EQ(game.host().count("extiDialog"), 1);
        EXPECT_EQ(game.screen_name(), "HelloWorld");
    }
    {
        GameHarness game;
        game.run_at_once(HelloWorld::createScene());
        game.advance(0.3);
        game.tap(kPlay.x, kPlay.y);
        EXPECT_EQ(game.audio().count_effect("play_btn.mp3"), 1);
        EXPECT_EQ(game.screen_name(), "level_screen");
    }
}

// The play button lies inside the hub's photo-view tile: a double tap on it
// opens the hub, and only the hub; a tile tapped once the hub has been open
// half a second works as ever.
TEST(MainMenu, ADoubleTapOnPlayOpensTheHubAndNothingInIt) {
    GameHarness game;
    game.run(HelloWorld::createScene());
    game.tap(kPlay.x, kPlay.y);
    ASSERT_EQ(game.screen_name(), "level_screen");
    game.tap(kPlay.x, kPlay.y);
    // Longer than a tile's second, so if the second tap had reached the photo tile, its activity
    // would be open by now.
    game.advance(1.1);
    EXPECT_EQ(game.screen_name(), "level_screen");
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 0);

    game.run(HelloWorld::createScene());
    game.tap(kPlay.x, kPlay.y);
    game.advance(0.5);
    game.tap(kPlay.x, kPlay.y);
    // The same harness counted 0 before, so this 1 belongs to the tap made half a second after the
    // hub opened.
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 1);
    game.advance(1.0);
    EXPECT_EQ(game.screen_name(), "photo_view_playarea");
}

TEST(MainMenu, TheMenuZoomsOutFromTwiceItsSize) {
    GameHarness game;
    game.run_at_once(HelloWorld::createScene());
    auto* menu = game.layer<HelloWorld>();
    ASSERT_NE(menu, nullptr);
    // Not compared with 2 exactly, since the zoom may already have begun to shrink the menu.
    EXPECT_GT(menu->scale_x(), 1.5f);
    game.advance(0.6);
    EXPECT_EQ(menu->scale(), engine::Vec2(1.0f, 1.0f));
}

TEST(MainMenu, WhileTheVideoLockIsOnNothingReacts) {
    GameHarness game;
    game.run(HelloWorld::createScene());
    // Past the first second, so that the lock alone can be what keeps the back key quiet.
    game.advance(1.1);
    game.tap(kVideo.x, kVideo.y);
    EXPECT_EQ(game.host().count("displayVideoAds"), 1);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    EXPECT_FALSE(lumetta::input_enabled());

    game.tap(kPlay.x, kPlay.y);
    game.tap(kLanguage.x, kLanguage.y);
    game.tap(kSettings.x, kSettings.y);
    game.back();
    game.advance(0.5);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(game.host().count("extiDialog"), 0);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 0);
    auto* menu = game.layer<HelloWorld>();
    ASSERT_NE(menu, nullptr);
    // The popup would be a direct child of the menu, so looking through the children is enough to
    // show that the language button did nothing.
    for (const auto& child : menu->children()) {
        EXPECT_EQ(dynamic_cast<LanguageSelection*>(child.get()), nullptr);
    }

    // 0.5 + 0.3 plus the frames of the inputs takes the clock past the lock, which must end
    // without any further touch.
    game.advance(0.3);
    EXPECT_TRUE(lumetta::input_enabled());
    game.tap(kPlay.x, kPlay.y);
    EXPECT_EQ(game.screen_name(), "level_screen");
}

TEST(MainMenu, TheLanguageButtonOpensThePopupOverTheMenu) {
    GameHarness game;
    game.run(HelloWorld::createScene());
    game.advance(1.0);
    game.tap(kLanguage.x, kLanguage.y);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    auto* menu = game.layer<HelloWorld>();
    ASSERT_NE(menu, nullptr);
    int popups = 0;
    for (const auto& child : menu->children()) {
        // The cast gives null for the menu's other children, so just the popups are counted: one
        // tap must add exactly one.
        if (dynamic_cast<LanguageSelection*>(child.get()) != nullptr) {
            ++popups;
            EXPECT_EQ(child->local_z_order(), 5000);
        }
    }
    EXPECT_EQ(popups, 1);
}

}  // namespace
