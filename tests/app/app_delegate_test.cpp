/*
 * Runs the application object through launch, background and foreground, and checks what it leaves
 * in the director, the audio record, the settings file and the data folder. The fixture does not
 * launch by itself: each test first sets up the state it needs, then calls did_finish_launching. A
 * later run is imitated by relaunch(), which resets the in-memory singletons and game state but
 * keeps the files on disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/View.h"
#include "start/AppDelegate.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

class Launch : public ::testing::Test {
protected:
    // Declared before `app`, so the harness is built first and destroyed last.
    GameHarness game;
    lumetta::AppDelegate app;

    // The store is looked up on each call because relaunch() resets the instance.
    std::string settings_file() const { return engine::SettingsStore::instance()->file_path(); }
    void relaunch() {
        engine::Director::instance().reset();
        engine::SettingsStore::reset_instance();
        // Without this reset, `temp` would keep its value from the first launch, and the test that
        // expects it to be null after a relaunch would fail.
        lumetta::reset_game_state();
        game.audio().clear();
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_TRUE(app.did_finish_launching());
    }
};

TEST_F(Launch, ConfiguresTheViewTheClockAndTheAudioThenShowsTheLoadingScreen) {
    auto& director = engine::Director::instance();
    // Both values differ from what launch sets, so the checks below prove that launch changed
    // them.
    director.set_display_stats(true);
    director.set_animation_interval(0.5);
    ASSERT_TRUE(app.did_finish_launching());

    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->name(), "lumetta_glowup");
    EXPECT_EQ(director.view()->design_size(), engine::Size(768.0f, 1024.0f));
    EXPECT_EQ(director.win_size(), engine::Size(768.0f, 1024.0f));
    EXPECT_FALSE(director.display_stats());
    EXPECT_DOUBLE_EQ(director.animation_interval(), 1.0 / 60.0);
    EXPECT_EQ(game.screen_name(), "Loading_Screen");

    // Music first, then its volume, then the effects volume.
    const auto& calls = game.audio().calls();
    // Guards the three indexed reads below; further audio calls are allowed.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "play_music");
    EXPECT_EQ(calls[0].file, "egypt.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].op, "music_volume");
    EXPECT_FLOAT_EQ(calls[1].value, 0.5f);
    EXPECT_EQ(calls[2].op, "effects_volume");
    EXPECT_FLOAT_EQ(calls[2].value, 1.0f);

    EXPECT_EQ(lumetta::set_language, engine::SettingsStore::instance());
    const auto surface = app.surface_attributes();
    EXPECT_EQ(surface.red + surface.green + surface.blue + surface.alpha, 32);
    EXPECT_EQ(surface.depth, 24);
    EXPECT_EQ(surface.stencil, 8);
}

TEST_F(Launch, TheFirstLaunchWritesTempOnceAndLaterLaunchesWriteNothing) {
    // A settings file may already exist, but not with the first-run key in it, or the launch below
    // would not count as the first.
    ASSERT_FALSE(std::filesystem::exists(settings_file()) &&
                 engine::SettingsStore::instance()->has_key("temp"));
    ASSERT_TRUE(app.did_finish_launching());
    EXPECT_EQ(lumetta::temp, engine::SettingsStore::instance());
    {
        // A second store opened on the same file shows what was flushed to disk, not what the
        // running instance holds in memory.
        engine::SettingsStore on_disk(settings_file());
        EXPECT_EQ(on_disk.get_integer("temp"), 1);
    }
    const auto written_at = std::filesystem::last_write_time(settings_file());

    relaunch();
    EXPECT_EQ(lumetta::temp, nullptr);
    EXPECT_NE(lumetta::set_language, nullptr);
    // An unchanged write time shows that the second launch did not flush: the stored 1 skips the
    // whole first-run branch, which is also why `temp` stays null.
    EXPECT_EQ(std::filesystem::last_write_time(settings_file()), written_at);
    EXPECT_EQ(engine::SettingsStore::instance()->get_integer("temp"), 1);
}

TEST_F(Launch, AnExistingViewIsUsedUnchanged) {
    auto& director = engine::Director::instance();
    // Launch creates a view only when the director has none, so this one must survive with the
    // same address and name.
    director.set_view(engine::View::create("host_surface"));
    const engine::View* existing = director.view();
    ASSERT_NE(existing, nullptr);
    ASSERT_TRUE(app.did_finish_launching());
    EXPECT_EQ(director.view(), existing);
    EXPECT_EQ(director.view()->name(), "host_surface");
}

TEST_F(Launch, BackgroundAndForegroundTouchNothingButTheFrameLoop) {
    ASSERT_TRUE(app.did_finish_launching());
    game.advance(3.0);
    auto& director = engine::Director::instance();
    engine::Scene* scene = director.running_scene();
    const double elapsed = director.elapsed();
    const std::size_t audio_calls = game.audio().calls().size();
    const auto settings_time = std::filesystem::last_write_time(settings_file());
    // A marker value: it would be lost if either callback reset the game state.
    lumetta::blush_count = 4;

    app.did_enter_background();
    EXPECT_FALSE(director.is_animating());
    // These 20 seconds must not count, since the frame loop is stopped; the elapsed time below has
    // to stay as it was.
    game.advance(20.0);
    EXPECT_EQ(director.running_scene(), scene);
    EXPECT_DOUBLE_EQ(director.elapsed(), elapsed);

    app.will_enter_foreground();
    EXPECT_TRUE(director.is_animating());
    EXPECT_EQ(director.running_scene(), scene);
    EXPECT_EQ(game.audio().calls().size(), audio_calls);
    EXPECT_TRUE(game.host().calls().empty());
    EXPECT_EQ(std::filesystem::last_write_time(settings_file()), settings_time);
    EXPECT_EQ(lumetta::blush_count, 4);
    EXPECT_TRUE(lumetta::input_enabled());

    // The loading screen carries on from where it stood.
    game.advance(6.9);
    EXPECT_EQ(game.screen_name(), "Loading_Screen");
    // Counted time is 3.0 + 6.9 = 9.9 s before this step and 10.1 s after it, so the change of
    // screen falls between the two. Had the paused 20 s counted, the loading screen would already
    // be gone at the check above.
    game.advance(0.2);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
}

// What writes cut short by an earlier run's crash left in the data folder
// (a photo save's or a settings flush's temporary file, named as only the
// game names them) is cleared at launch; the game's own files and whatever
// else the player put there stay.
TEST_F(Launch, LaunchingClearsTheLeftoversOfUnfinishedWrites) {
    const std::string data = game.data_dir() + "/";
    // The child ends at once and is then reaped, which yields the id of a real process that is no
    // longer running. _exit skips the exit handlers and buffered output the child inherited from
    // the test program.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftover = engine::FileUtils::temp_file_prefix() + std::to_string(gone);
    for (const std::string& name :
         {leftover + ".1", leftover + ".2", std::string("Image_Save.png"),
          std::string("notes.tmp.backup"), std::string("Image_Save.png.tmp.aB3xY9")}) {
        // The stream is a temporary, so the file is written and closed before the next statement.
        std::ofstream(data + name) << "partial";
    }
    ASSERT_TRUE(app.did_finish_launching());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to match the sorted list below.
    std::sort(names.begin(), names.end());
    // Of the five files written, the two leftovers are gone and three stay, one of them despite
    // the .tmp in its name. The fourth entry, settings.txt, comes from the first-run flush of this
    // launch.
    EXPECT_EQ(names, (std::vector<std::string>{"Image_Save.png", "Image_Save.png.tmp.aB3xY9",
                                               "notes.tmp.backup", "settings.txt"}));
}

}  // namespace
