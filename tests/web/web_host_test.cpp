// The browser build's host calls and its audio that waits for the first
// touch, checked natively (tests/web/browser_test.py plays them in Chromium).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"

namespace {

TEST(WebHost, SharesOfferTheSavedPictureAndTheExitDialogAsksInThePage) {
    std::vector<std::string> page;
    web::PageCalls calls;
    calls.share = [&](const std::string& where, const std::string& path) {
        page.push_back(where + " " + path);
    };
    calls.ask_exit = [&] { page.push_back("ask exit"); };
    engine::FileUtils::instance().set_writable_path("/data");
    web::install_web_host(std::move(calls));
    struct Case {
        void (*call)();
        std::string page;  // what the page is asked, "" for a log line only
    };
    const Case cases[] = {
        {AdmobHelper::ShareFb, "Facebook /data/Image_Save.png"},
        {AdmobHelper::shareTwitter, "Twitter /data/Image_Save.png"},
        {AdmobHelper::exitDialog, "ask exit"},
        {AdmobHelper::showAdFullScreen, ""},
        {AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN, ""},
        {AdmobHelper::AppLovin_FullAd, ""},
        {AdmobHelper::showVideo, ""},
        {AdmobHelper::shareApp, ""},
        {AdmobHelper::rateUs, ""},
        {AdmobHelper::moreGames, ""},
    };
    for (const Case& c : cases) {
        page.clear();
        c.call();
        EXPECT_EQ(page,
                  c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page});
    }
    lumetta::set_host_backend(nullptr);
    engine::FileUtils::instance().set_writable_path("");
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

}  // namespace
