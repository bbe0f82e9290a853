// The browser build's host calls and its audio that waits for the first
// touch, checked natively (tests/web/browser_test.py plays them in Chromium).

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/Audio.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"

namespace {

// Each host call reaches the page's host object by its own name (a portal
// replaces that object); one the page has no method for is only logged.
TEST(WebHost, EachHostCallGoesToThePageByItsOwnName) {
    std::vector<std::string> page;
    bool answers = true;
    web::PageCalls calls;
    calls.host = [&](const std::string& name) {
        page.push_back(name);
        return answers;
    };
    web::install_web_host(std::move(calls));
    struct Case {
        void (*call)();
        const char* method;
    };
    const Case cases[] = {
        {AdmobHelper::ShareFb, "shareFb"},
        {AdmobHelper::shareTwitter, "shareTwitter"},
        {AdmobHelper::exitDialog, "extiDialog"},
        {AdmobHelper::showAdFullScreen, "showFullAd"},
        {AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN, "showChartboost_FULLAD"},
        {AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd"},
        {AdmobHelper::showVideo, "displayVideoAds"},
        {AdmobHelper::shareApp, "shareApp"},
        {AdmobHelper::rateUs, "rateUs"},
        {AdmobHelper::moreGames, "moreGames"},
    };
    ASSERT_EQ(std::size(cases), std::size(web::kHostMethods));
    for (const Case& c : cases) {
        for (bool answered : {true, false}) {
            SCOPED_TRACE(c.method);
            answers = answered;
            page.clear();
            c.call();
            EXPECT_EQ(page, std::vector<std::string>{c.method});
        }
    }
    // A name that is no host call never reaches the page.
    page.clear();
    lumetta::host_backend().call_static_void("format");
    EXPECT_TRUE(page.empty());
    lumetta::set_host_backend(nullptr);
}

// Before the first touch the browser plays nothing: the music asked for and
// the volumes wait; the first touch opens the device and starts them.
TEST(WebAudio, TheFirstTouchStartsTheMusicWhereTheGameLeftIt) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        void (*before)(web::WebAudio&);
        Calls at_unlock;
    };
    const Case cases[] = {
        {"nothing asked", [](web::WebAudio&) {}, {"music_volume 1", "effects_volume 1"}},
        {"music and volumes",
         [](web::WebAudio& a) {
             a.play_music("egypt.mp3", true);
             a.set_music_volume(0.5f);
             a.set_effects_volume(0.25f);
         },
         {"music_volume 0.5", "effects_volume 0.25", "play_music egypt.mp3 loop"}},
        {"paused music",
         [](web::WebAudio& a) {
             a.play_music("egypt.mp3", false);
             a.pause_music();
         },
         {"music_volume 1", "effects_volume 1", "play_music egypt.mp3 once", "pause_music"}},
        {"hidden before the touch",
         [](web::WebAudio& a) {
             a.play_music("egypt.mp3", true);
             a.set_suspended(true);
         },
         {"music_volume 1", "effects_volume 1", "play_music egypt.mp3 loop", "suspended"}},
        {"stopped music",
         [](web::WebAudio& a) {
             a.play_music("egypt.mp3", true);
             a.stop_music();
         },
         {"music_volume 1", "effects_volume 1"}},
        {"the last track wins, resumed",
         [](web::WebAudio& a) {
             a.play_music("a.mp3", true);
             a.pause_music();
             a.play_music("b.mp3", true);
             a.pause_music();
             a.resume_music();
         },
         {"music_volume 1", "effects_volume 1", "play_music b.mp3 loop"}},
    };
    static engine::RecordingAudioBackend* opened = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened = nullptr;
        web::WebAudio audio([]() -> std::unique_ptr<engine::AudioBackend> {
            auto r = std::make_unique<engine::RecordingAudioBackend>();
            opened = r.get();
            return r;
        });
        c.before(audio);
        EXPECT_EQ(audio.play_effect("click.mp3", false, 1, 0, 1), 0u);  // no sound before the touch
        EXPECT_FALSE(audio.unlocked());
        ASSERT_EQ(opened, nullptr);
        audio.unlock();
        ASSERT_NE(opened, nullptr);
        Calls got;
        for (const auto& call : opened->calls()) {
            std::string line = call.op;
            if (call.op == "play_music") line += " " + call.file + (call.loop ? " loop" : " once");
            if (call.op.find("volume") != std::string::npos)
                line += " " + testing::PrintToString(call.value);
            got.push_back(line);
        }
        if (opened->suspended()) got.push_back("suspended");
        EXPECT_EQ(got, c.at_unlock);
        // From now on everything goes straight to the device; a second touch opens nothing.
        engine::RecordingAudioBackend* device = opened;
        audio.unlock();
        EXPECT_EQ(opened, device);
        EXPECT_GT(audio.play_effect("click.mp3", false, 1, 0, 1), 0u);
        audio.stop_all_effects();
        EXPECT_EQ(device->calls().back().op, "stop_all");
    }
}

// Music asked for before its file has arrived (the art streams in) starts
// once it is there, paused if the game paused it meanwhile; it starts once.
TEST(WebAudio, MusicWaitsForItsFileToArrive) {
    static bool here = false;
    static engine::RecordingAudioBackend* opened = nullptr;
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused meanwhile" : "playing");
        here = false;
        web::WebAudio audio(
            []() -> std::unique_ptr<engine::AudioBackend> {
                auto r = std::make_unique<engine::RecordingAudioBackend>();
                opened = r.get();
                return r;
            },
            [](const std::string&) { return here; });
        audio.play_music("egypt.mp3", true);
        audio.unlock();
        auto plays = [] {
            int n = 0;
            for (const auto& call : opened->calls()) n += call.op == "play_music" ? 1 : 0;
            return n;
        };
        EXPECT_EQ(plays(), 0);
        if (paused) audio.pause_music();
        audio.retry_music();  // another pack arrived, not this file
        EXPECT_EQ(plays(), 0);
        here = true;
        audio.retry_music();
        EXPECT_EQ(plays(), 1);
        EXPECT_EQ(opened->calls().back().op, paused ? "pause_music" : "play_music");
        audio.retry_music();
        EXPECT_EQ(plays(), 1);
    }
}

}  // namespace
