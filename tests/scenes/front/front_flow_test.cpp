// A player's first minute, end to end from the launch, read back from the
// trace the game writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "engine/Device.h"
#include "engine/Trace.h"
#include "start/AppDelegate.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// The "scene" and "host" lines of the trace, as "scene:X" and "host:Y".
std::vector<std::string> story() {
    std::vector<std::string> out;
    for (const std::string& line : engine::Trace::instance().captured()) {
        for (const char* kind : {"scene", "host"}) {
            const std::string type = std::string("\"type\":\"") + kind + "\"";
            if (line.find(type) == std::string::npos) continue;
            const std::string field =
                kind == std::string("scene") ? "\"class\":\"" : "\"method\":\"";
            const auto at = line.find(field);
            if (at == std::string::npos) continue;
            const auto start = at + field.size();
            out.push_back(std::string(kind) + ":" +
                          line.substr(start, line.find('"', start) - start));
        }
    }
    return out;
}

TEST(FrontFlow, LoadingMenuLanguageHubActivityAndBack) {
    GameHarness game;
    engine::device::set_language_code("en");
    engine::Trace::instance().set_capture(true);
    engine::Trace::instance().clear_captured();
    lumetta::AppDelegate app;
    ASSERT_TRUE(app.did_finish_launching());

    game.settle();
    game.back();                                              // exit dialog on the loading screen
    game.advance(10.0 - lumetta::GameLayer::kSettleSeconds);  // the main menu
    game.advance(1.0);
    game.tap(100.0f, 200.0f);  // language popup
    game.advance(1.1);
    game.tap(580.0f, 570.0f);  // language 6
    game.advance(1.0);
    game.tap(650.7f, 495.0f);  // play
    game.advance(0.5);
    game.tap(383.0f, 806.5f);  // face spa tile
    game.advance(1.1);
    game.advance(1.0);
    game.back();  // back to the hub
    game.settle();
    game.back();  // back to the menu
    engine::device::set_language_code("");

    const std::vector<std::string> expected = {
        "scene:Loading_Screen",
        "host:extiDialog",
        "host:showChartboost_FULLAD",
        "scene:HelloWorld",
        "host:showChartboost_FULLAD",
        "scene:HelloWorld",
        "host:showFullAd",
        "scene:level_screen",
        "scene:spa_screen_playarea",
        "host:showFullAd",
        "scene:level_screen",
        "host:showChartboost_FULLAD",
        "scene:HelloWorld",
    };
    EXPECT_EQ(story(), expected);
    EXPECT_NE(game.sprite_with_image("Language_title_6.png"), nullptr);
}

}  // namespace
