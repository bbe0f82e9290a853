// The loop every platform shares: background and foreground reach the game,
// the settings shown as saved are on disk before the game leaves the screen,
// frames of game time come by the clock and none are owed for time away.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "platform/shell/FrameLoop.h"
#include "tests/support/EngineHarness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Stops and starts the director as the game's application object does.
struct App : engine::Application {
    int backgrounds = 0, foregrounds = 0;
    bool did_finish_launching() override { return true; }
    void did_enter_background() override {
        ++backgrounds;
        engine::Director::instance().stop_animation();
    }
    void will_enter_foreground() override {
        ++foregrounds;
        engine::Director::instance().start_animation();
    }
};

class FrameLoopTest : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    App app;
    shell::FrameLoop loop{app, shell::FramePacer(kFrame)};
    void SetUp() override { harness.run(engine::Scene::create()); }
};

TEST_F(FrameLoopTest, FramesComeByTheClockAndNoneAreOwedForTimeAway) {
    auto& d = engine::Director::instance();
    EXPECT_EQ(loop.run_due(100.0), 0);  // starts the clock
    const auto frames = d.frame_count();
    EXPECT_EQ(loop.run_due(100.0 + 3 * kFrame + 1e-6), 3);
    EXPECT_EQ(d.frame_count(), frames + 3);
    loop.enter_background();
    EXPECT_TRUE(loop.in_background());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(loop.run_due(110.0), 0) << "no game time in the background";
    loop.enter_foreground();
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(loop.run_due(200.0), 0) << "the clock starts again";
    EXPECT_EQ(loop.run_due(200.0 + kFrame + 1e-6), 1);
}

// A flush written behind is on disk by the time the game has left the
// screen, however slow the disk (here, a writer held up at its rename).
TEST_F(FrameLoopTest, SettingsFlushedBeforeTheBackgroundAreOnDiskWhenItComes) {
    engine::SettingsStore::reset_instance();
    engine::SettingsStore::set_write_behind(true);
    engine::FileUtils::set_write_fault_hook([](engine::WriteStep step, const std::string&) {
        if (step == engine::WriteStep::Rename)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return false;
    });
    engine::SettingsStore* store = engine::SettingsStore::instance();
    store->set_integer("set_language", 7);
    store->flush();
    loop.enter_background();
    engine::FileUtils::set_write_fault_hook(nullptr);
    EXPECT_EQ(engine::SettingsStore(store->file_path()).get_integer("set_language"), 7);
    engine::SettingsStore::reset_instance();
    engine::SettingsStore::set_write_behind(false);
}

}  // namespace
