/*
 * Drives the sliding settings row on the main menu and on the activity scene with simulated taps
 * and stepped time. The shared tests run once per PanelKind: a scene is built, a tap on the home
 * point opens the row, time is advanced past the slide, and a button is then tapped where it came
 * to rest. A second table checks the buttons that call the host, and two last tests cover
 * behaviour of the activity panel alone. The music flag and the input lock belong to lumetta
 * rather than to a panel, so they outlive any one scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/scenes/front/front_support.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// A panel under test. `home` is where all five buttons lie stacked while the row is closed, and
// the sign of `step_x` gives the direction of the slide: button 5 ends at x = 700 - 480 = 220 on
// the main menu and at 60 + 480 = 540 in an activity.
struct PanelKind {
    const char* name;
    std::function<std::unique_ptr<engine::Scene>()> make;
    engine::Vec2 home;
    float step_x;  // per button, along the slide
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const PanelKind& k, std::ostream* os) { *os << k.name; }

const PanelKind kMainMenuPanel{
    "MainMenu", [] { return Baby_setting_panel::scene(); }, {700.0f, 200.0f}, -120.0f};
const PanelKind kActivityPanel{
    "Activity", [] { return Setting_Playarea::scene(); }, {60.0f, 960.0f}, 120.0f};

class Panel : public ::testing::TestWithParam<PanelKind> {
protected:
    GameHarness game;
    lumetta::SettingsPanelBase* panel = nullptr;

    void SetUp() override {
        game.run(GetParam().make());
        // Looked up by the base type, so the same tests serve both panels. A null result fails
        // fatally, and GoogleTest then skips the test body.
        panel = game.layer<lumetta::SettingsPanelBase>();
        ASSERT_NE(panel, nullptr);
    }
    // Where button k (1 settings .. 5 more) rests with the row open.
    engine::Vec2 open_point(int k) const {
        // Button 1 stays at home, hence k - 1: button 3 rests at 700 - 2 * 120 = 460 on the main
        // menu and at 60 + 2 * 120 = 300 in an activity.
        return {GetParam().home.x + GetParam().step_x * static_cast<float>(k - 1),
                GetParam().home.y};
    }
    void tap_at(engine::Vec2 p) { game.tap(p.x, p.y); }
    // Leaves the row fully out and ready for another tap. A failed ASSERT returns from this helper
    // only, so the calling test still goes on.
    void open_row() {
        tap_at(GetParam().home);
        game.advance(1.4);
        ASSERT_TRUE(panel->panel_open);
    }
    void expect_row_at(bool open) {
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            const engine::Vec2 want = open ? open_point(k) : GetParam().home;
            const engine::Vec2 got = testing_support::EngineHarness::world_position(
                panel->button_menus[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(got.x, want.x, 1e-3);
            EXPECT_NEAR(got.y, want.y, 1e-3);
        }
    }
};

TEST_P(Panel, TheRowSlidesOutToItsEndPositionsAndBack) {
    expect_row_at(false);
    tap_at(GetParam().home);
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 1);
    game.advance(0.6);
    // The nearer buttons arrive first.
    const engine::Vec2 second = panel->button_menus[2]->position();
    // At 0.6 s button 2 must be within 15 of its end, out of a travel of 120; the full row is
    // checked only at 1.4 s.
    EXPECT_NEAR(second.x, open_point(2).x, 15.0f);
    game.advance(0.8);
    expect_row_at(true);
    EXPECT_TRUE(game.host().calls().empty());

    tap_at(GetParam().home);
    game.advance(1.4);
    EXPECT_FALSE(panel->panel_open);
    expect_row_at(false);
}

TEST_P(Panel, ReversingTheRowWhileItMovesStillEndsOnTheRestPositions) {
    tap_at(GetParam().home);
    // Also just over the one second in which a repeated tap is not taken, so the next tap does
    // reverse the row in mid-slide.
    game.advance(1.02);  // the longest slide is still under way
    tap_at(GetParam().home);
    EXPECT_FALSE(panel->panel_open);
    game.advance(1.5);
    expect_row_at(false);
}

TEST_P(Panel, ASecondTapWithinASecondGoesThroughToTheScene) {
    front_test::TouchProbe probe;
    // The probe counts the touches that get past the buttons, which tells an ignored tap from one
    // a button swallowed.
    front_test::TouchProbe::attach(game.scene(), probe, -1);
    tap_at(GetParam().home);
    EXPECT_EQ(probe.began, 0);  // the button took it
    game.advance(0.5);
    tap_at(GetParam().home);
    EXPECT_EQ(probe.began, 1);
    EXPECT_TRUE(panel->panel_open);
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 1);
    // 0.5 + 0.6 = 1.1 s since the first tap, so the button takes taps again.
    game.advance(0.6);
    tap_at(GetParam().home);
    EXPECT_EQ(probe.began, 1);
    EXPECT_FALSE(panel->panel_open);
}

// All five buttons share the home point here, so a tap leaking to a lower one would show as a host
// call or as the music switched off.
TEST_P(Panel, WhileTheRowIsClosedTheSettingsButtonTakesTheTapAlone) {
    tap_at(GetParam().home);
    EXPECT_TRUE(panel->panel_open);
    EXPECT_TRUE(game.host().calls().empty());
    EXPECT_TRUE(lumetta::is_music_on);
}

TEST_P(Panel, TheSoundToggleHoldsInThisSceneAndInEverySceneBuiltLater) {
    auto& audio = engine::Audio::instance();
    EXPECT_EQ(audio.background_music_volume(), 0.5f);
    EXPECT_EQ(audio.effects_volume(), 1.0f);
    open_row();
    tap_at(open_point(3));
    EXPECT_FALSE(lumetta::is_music_on);
    EXPECT_EQ(audio.background_music_volume(), 0.0f);
    EXPECT_EQ(audio.effects_volume(), 0.0f);
    EXPECT_EQ(panel->sound_button->normal_image()->texture_file(), "Sound-Off.png");

    // Both kinds of panel built later start silent.
    for (const PanelKind* kind : {&kMainMenuPanel, &kActivityPanel}) {
        // 0.7 is neither the silent nor the normal level, so a zero read below must have been set
        // by building the scene.
        audio.set_background_music_volume(0.7f);
        audio.set_effects_volume(0.7f);
        game.run(kind->make());
        panel = game.layer<lumetta::SettingsPanelBase>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(audio.background_music_volume(), 0.0f);
        EXPECT_EQ(audio.effects_volume(), 0.0f);
        EXPECT_EQ(panel->sound_button->normal_image()->texture_file(), "Sound-Off.png");
    }

    // The loop ends on the activity scene, so the parameter's own scene is rebuilt to make
    // open_point match the panel again.
    game.run(GetParam().make());
    panel = game.layer<lumetta::SettingsPanelBase>();
    open_row();
    // Drops the sound of opening the row; the two tap sounds counted below come from the toggle
    // alone.
    game.audio().clear();
    tap_at(open_point(3));
    EXPECT_TRUE(lumetta::is_music_on);
    EXPECT_EQ(audio.background_music_volume(), 0.5f);
    EXPECT_EQ(audio.effects_volume(), 1.0f);
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 2);
    EXPECT_EQ(panel->sound_button->normal_image()->texture_file(), "Sound-On.png");
    // Nothing stops or restarts the music.
    for (const auto& call : game.audio().calls()) {
        EXPECT_NE(call.op, "stop_music");
        EXPECT_NE(call.op, "play_music");
    }
}

TEST_P(Panel, ASceneCallingPanelClickedWithTheSettingsButtonClosesAnOpenRow) {
    open_row();
    panel->panel_clicked(panel->settings_button);
    EXPECT_FALSE(panel->panel_open);
    game.advance(1.4);
    expect_row_at(false);
}

TEST_P(Panel, WhileInputIsLockedTheButtonsDoNothing) {
    lumetta::set_input_enabled(false);
    tap_at(GetParam().home);
    game.back();
    EXPECT_FALSE(panel->panel_open);
    EXPECT_TRUE(game.audio().effects_played().empty());
    // The lock is not part of the panel, so it is lifted before the test ends.
    lumetta::set_input_enabled(true);
}

INSTANTIATE_TEST_SUITE_P(Panels, Panel, ::testing::Values(kMainMenuPanel, kActivityPanel),
                         [](const ::testing::TestParamInfo<PanelKind>& p) {
                             return std::string(p.param.name);
                         });

// One button that calls the host: `k` counts as in open_point, and `tap_sounds` is how often a
// single tap plays the sound, which is 2 for the main menu's share button.
struct HostButton {
    const char* name;
    PanelKind kind;
    int k;
    const char* method;
    int tap_sounds;
};

void PrintTo(const HostButton& b, std::ostream* os) { *os << b.name; }

class PanelHostButton : public ::testing::TestWithParam<HostButton> {};

TEST_P(PanelHostButton, AsksTheHostOncePlaysItsSoundAndPulses) {
    const HostButton& c = GetParam();
    GameHarness game;
    game.run(c.kind.make());
    auto* panel = game.layer<lumetta::SettingsPanelBase>();
    ASSERT_NE(panel, nullptr);
    game.tap(c.kind.home.x, c.kind.home.y);
    game.advance(1.4);
    game.audio().clear();
    const engine::Vec2 at{c.kind.home.x + c.kind.step_x * static_cast<float>(c.k - 1),
                          c.kind.home.y};
    game.tap(at.x, at.y);
    // The host's calls are not cleared after opening, so this also proves that opening the row
    // asked for nothing.
    EXPECT_EQ(game.host().calls(), std::vector<std::string>{c.method});
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), c.tap_sounds);
    // The pulse scales the button inside its menu, not the menu that slides.
    engine::Node* button =
        panel->button_menus[static_cast<std::size_t>(c.k)]->children().front().get();
    game.advance(0.1);
    EXPECT_LT(button->scale_x(), 1.0f);
    game.advance(1.0);
    EXPECT_EQ(button->scale(), engine::Vec2(1.0f, 1.0f));
    EXPECT_TRUE(panel->panel_open);
}

// Activity button 2 is absent because it leads to the hub and is tested on its own below.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelHostButton,
    ::testing::Values(HostButton{"MainMenuRate", kMainMenuPanel, 2, "rateUs", 1},
                      HostButton{"MainMenuShare", kMainMenuPanel, 4, "shareApp", 2},
                      HostButton{"MainMenuMore", kMainMenuPanel, 5, "moreGames", 1},
                      HostButton{"ActivityShare", kActivityPanel, 4, "shareApp", 1},
                      HostButton{"ActivityMore", kActivityPanel, 5, "moreGames", 1}),
    [](const ::testing::TestParamInfo<HostButton>& p) { return std::string(p.param.name); });

TEST(ActivityPanel, TheSettingsButtonTurnsHalfARoundWithTheRow) {
    GameHarness game;
    game.run(Setting_Playarea::scene());
    auto* panel = game.layer<Setting_Playarea>();
    ASSERT_NE(panel, nullptr);
    game.tap(60.0f, 960.0f);
    game.advance(1.1);
    EXPECT_FLOAT_EQ(panel->settings_button->rotation(), 180.0f);
    game.tap(60.0f, 960.0f);
    game.advance(1.1);
    EXPECT_FLOAT_EQ(panel->settings_button->rotation(), 0.0f);
}

TEST(ActivityPanel, TheMenuButtonReturnsToTheHubHalfASecondLaterEvenWhileInputIsLocked) {
    GameHarness game;
    game.run(Setting_Playarea::scene());
    game.tap(60.0f, 960.0f);
    game.advance(1.4);
    // Button 2 at rest: 60 + 120 = 180.
    game.tap(180.0f, 960.0f);
    EXPECT_TRUE(game.host().calls().empty());
    lumetta::set_input_enabled(false);  // as an activity's own lock would
    game.advance(0.4);
    EXPECT_EQ(game.screen_name(), "Setting_Playarea");
    // 0.4 + 0.15 = 0.55 s after the tap, just past the half second.
    game.advance(0.15);
    EXPECT_EQ(game.screen_name(), "level_screen");
    EXPECT_TRUE(lumetta::input_enabled());
}

}  // namespace
