/*
 * Drives the language popup through real taps on the main menu and checks what a choice stores,
 * shows and plays. The fixture opens the popup over a fresh menu, and each of its tests then
 * advances the clock past the popup's opening delays before tapping. A choice writes the settings
 * store and rebuilds the menu, so the popup has to be looked up again after one. The last test
 * builds a popup by itself, without a menu.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameState.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/LanguageSelection.h"
#include "start/AppDelegate.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

constexpr engine::Vec2 kLanguageButton{100.0f, 200.0f};
constexpr engine::Vec2 kPlay{650.7f, 495.0f};

// Grid point of language button n (1..11).
engine::Vec2 grid(int n) {
    static constexpr engine::Vec2 kGrid[11] = {{180, 740}, {380, 740}, {580, 740}, {180, 570},
                                               {380, 570}, {580, 570}, {180, 400}, {380, 400},
                                               {580, 400}, {180, 235}, {380, 235}};
    // n counts from 1 and is not range-checked, so it must stay within 1 to 11. Button 6 reads
    // kGrid[5], the point (580, 570).
    return kGrid[n - 1];
}

class LanguagePopup : public ::testing::Test {
protected:
    GameHarness game;

    void SetUp() override {
        // Never the machine's own locale.
        engine::device::set_language_code("en");
        game.run(HelloWorld::createScene());
        game.advance(1.0);
        game.tap(kLanguageButton.x, kLanguageButton.y);
        popup = find_popup();
        ASSERT_NE(popup, nullptr);
        // Drops the sounds made while opening, so the tests count only what follows.
        game.audio().clear();
    }

    // Searches the running menu's direct children. Null means either that another screen is
    // running or that the menu has no popup, which is how a test sees that a choice removed it.
    LanguageSelection* find_popup() const {
        auto* menu = game.layer<HelloWorld>();
        if (menu == nullptr) return nullptr;
        for (const auto& child : menu->children()) {
            if (auto* p = dynamic_cast<LanguageSelection*>(child.get())) return p;
        }
        return nullptr;
    }

    // The forced language code outlives the fixture, so it is replaced here, which also happens
    // when an assertion ends a test early.
    void TearDown() override { engine::device::set_language_code(""); }

    engine::Vec2 close_point() const {
        // The close button hangs from its anchor at the top middle.
        const engine::Rect box = popup->close_button->bounding_box();
        return {box.mid_x(), box.mid_y()};
    }

    LanguageSelection* popup = nullptr;
};

TEST_F(LanguagePopup, ButtonsTakeNoTapDuringTheFirstSecondAndCloseNoneDuringTheFirstTwo) {
    game.advance(0.5);
    game.tap(grid(6).x, grid(6).y);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(find_popup(), popup);
    EXPECT_FALSE(engine::SettingsStore::instance()->has_key("set_language"));

    game.advance(1.0);  // 1.5 s: the language buttons are up, the close button not yet
    ASSERT_TRUE(popup->language_buttons[5]->is_visible());
    EXPECT_FALSE(popup->close_button->is_visible());
    const engine::Vec2 close = close_point();
    game.tap(close.x, close.y);
    // Still at the origin means still open, because closing moves the popup far away.
    EXPECT_EQ(popup->position(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 0);

    // 0.5 + 1.0 + 0.6 makes 2.1 s since the popup opened.
    game.advance(0.6);  // past 2 s
    EXPECT_TRUE(popup->close_button->is_visible());
    const engine::Vec2 close_now = close_point();
    game.tap(close_now.x, close_now.y);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    EXPECT_GT(popup->position().x, 1.0e8f);
}

TEST_F(LanguagePopup, ChoosingButtonSixStoresSixAndRebuildsTheMenuWithTitleSix) {
    game.advance(1.1);
    game.tap(grid(6).x, grid(6).y);
    // LanguageID counts from 0 while the stored number counts from 1, so button 6 gives 5 here and
    // 6 in the store.
    EXPECT_EQ(lumetta::LanguageID, 5);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(find_popup(), nullptr);
    EXPECT_NE(game.sprite_with_image("Language_title_6.png"), nullptr);
    EXPECT_EQ(game.sprite_with_image("Language_title_3.png"), nullptr);
    EXPECT_TRUE(game.audio().effects_played().empty());
    // One call for the menu built in SetUp and one for the rebuilt menu.
    EXPECT_EQ(game.host().count("showChartboost_FULLAD"), 2);

    // Flushed: a store read afresh from the same file sees it.
    const std::string path = engine::SettingsStore::instance()->file_path();
    engine::SettingsStore reread(path);
    EXPECT_EQ(reread.get_integer("set_language"), 6);
}

// Language 6 lies over the rebuilt menu's play button: a double tap on it
// leaves the player on the new menu, its title in view, not in the hub.
TEST_F(LanguagePopup, ADoubleTapOnALanguageStaysOnTheNewMenu) {
    game.advance(1.1);
    game.tap(grid(6).x, grid(6).y);
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    // No time is advanced between the two taps, so this one meets a menu that has only just been
    // built.
    game.tap(grid(6).x, grid(6).y);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(game.audio().count_effect("play_btn.mp3"), 0);
    EXPECT_NE(game.sprite_with_image("Language_title_6.png"), nullptr);
    game.settle();
    game.tap(grid(6).x, grid(6).y);
    EXPECT_EQ(game.screen_name(), "level_screen") << "that is the play button now";
}

TEST_F(LanguagePopup, TheChoiceStillAppliesAfterANewStartInTheSameDataFolder) {
    game.advance(1.1);
    game.tap(grid(6).x, grid(6).y);
    ASSERT_NE(game.sprite_with_image("Language_title_6.png"), nullptr);

    // A new start: the store is read again from disk, the state starts over.
    engine::Director::instance().reset();
    engine::SettingsStore::reset_instance();
    lumetta::reset_game_state();
    // A different device language, so title 6 can only come from the stored choice.
    engine::device::set_language_code("ja");
    lumetta::AppDelegate app;
    ASSERT_TRUE(app.did_finish_launching());
    // Just past the 10 s the loading screen stays up.
    game.advance(10.1);
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_NE(game.sprite_with_image("Language_title_6.png"), nullptr);
    EXPECT_EQ(game.sprite_with_image("Language_title_8.png"), nullptr);
    engine::device::set_language_code("");
}

TEST_F(LanguagePopup, EveryButtonStoresItsNumber) {
    // Each round needs the popup freshly opened: SetUp opens it for button 1, and the end of each
    // round reopens it for the next.
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        game.advance(1.1);
        game.tap(grid(n).x, grid(n).y);
        EXPECT_EQ(engine::SettingsStore::instance()->get_integer("set_language"), n);
        EXPECT_NE(game.sprite_with_image(lumetta::numbered("Language_title_%d.png", n)), nullptr);
        game.advance(1.0);
        game.tap(kLanguageButton.x, kLanguageButton.y);
        popup = find_popup();
        ASSERT_NE(popup, nullptr);
    }
}

TEST_F(LanguagePopup, TheBackdropKeepsTheMenuStillAndClosingGivesItBack) {
    // Long enough for the close button, used further down, to take taps.
    game.advance(2.5);
    game.tap(kPlay.x, kPlay.y);
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(game.audio().count_effect("play_btn.mp3"), 0);

    // The back key still goes to the menu below.
    game.back();
    EXPECT_EQ(game.host().count("extiDialog"), 1);

    const engine::Vec2 close = close_point();
    game.tap(close.x, close.y);
    game.tap(kPlay.x, kPlay.y);
    EXPECT_EQ(game.screen_name(), "level_screen");
}

TEST(LanguagePopupInput, SwitchesInputOnWhenBuilt) {
    GameHarness game;
    // Input starts switched off, so finding it on afterwards must be the popup's doing.
    lumetta::set_input_enabled(false);
    auto popup = LanguageSelection::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(lumetta::input_enabled());
}

}  // namespace
