// The desktop host services in headless and scripted runs: nothing pops up,
// nothing blocks, the exit dialog answers "stay", and every call says what
// it did in the log.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/support/GameHarness.h"

namespace {

// Each test calls a service, through AdmobHelper or by name on the host backend, then judges it by
// the log lines caught in `lines` and by whether SDL's queue holds a quit event. The log sink, the
// backend and the event queue are shared by the whole process, so SetUp claims them and TearDown
// hands them back around every test.
class DesktopHostHeadless : public ::testing::Test {
protected:
    testing_support::GameHarness game;
    std::vector<std::string> lines;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left over from before would otherwise let quit_asked() report a quit this test
        // never caused.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::log::set_sink(
            [this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        lumetta::install_desktop_host(false);
    }
    void TearDown() override {
        // The sink captured `this`, so it has to go before the fixture and its `lines` are
        // destroyed.
        engine::log::set_sink(nullptr);
        lumetta::set_host_backend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Both parts must stand in the same line; an empty `b` is found in any string, so one argument
    // alone also works.
    bool logged(std::string_view a, std::string_view b = {}) const {
        for (const std::string& l : lines) {
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        }
        return false;
    }
    // Pumping first brings pending input into the queue; SDL_HasEvent only peeks, so asking does
    // not remove the quit.
    static bool quit_asked() {
        SDL_PumpEvents();
        return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
    }
};

TEST_F(DesktopHostHeadless, TheExitDialogAnswersStayAndLogs) {
    AdmobHelper::exitDialog();
    EXPECT_TRUE(logged("extiDialog", "stay"));
    EXPECT_FALSE(quit_asked());
}

TEST_F(DesktopHostHeadless, ThePhotoSharesNameTheSavedPicturesPath) {
    const std::string picture = engine::FileUtils::instance().writable_path() + "Image_Save.png";
    AdmobHelper::ShareFb();
    EXPECT_TRUE(logged(picture, "not saved yet"));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next share looks for it. Three bytes that are no real PNG are enough here.
    std::ofstream(picture, std::ios::binary) << "png";
    // Drops the line of the first ShareFb, so the size of 2 below means one line from each of the
    // next two calls.
    lines.clear();
    AdmobHelper::ShareFb();
    AdmobHelper::shareTwitter();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(picture), std::string::npos) << line;
        EXPECT_EQ(line.find("not saved yet"), std::string::npos) << line;
    }
    EXPECT_FALSE(quit_asked());
}

TEST_F(DesktopHostHeadless, TheOtherServicesOnlyLogTheirName) {
    for (const char* method : {"showFullAd", "showChartboost_FULLAD", "AppLovin_FullAd",
                               "displayVideoAds", "shareApp", "rateUs", "moreGames"}) {
        SCOPED_TRACE(method);
        lines.clear();
        lumetta::host_backend().call_static_void(method);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(method), std::string::npos) << lines.front();
    }
    EXPECT_FALSE(quit_asked());
}

}  // namespace
