// The SDL audio layer the desktop plays through, suspended while the window
// is minimised: what played pauses where it is and comes back; what the game
// paused itself stays paused. Runs on SDL's dummy audio driver.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/SdlMixerBackend.h"
#include "tests/support/EngineHarness.h"

namespace {

class DesktopAudioSuspend : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = true}};
    std::unique_ptr<engine::SdlMixerBackend> mixer;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        mixer = engine::SdlMixerBackend::open();
        ASSERT_NE(mixer, nullptr) << SDL_GetError();
        // SDL_mixer marks a channel paused with the tick count of the pause,
        // and a count of 0 reads as not paused: let SDL's clock move first.
        SDL_Delay(5);
    }
    void TearDown() override { mixer.reset(); }
    static int paused_channels() { return Mix_Paused(-1); }
    static bool music_paused() { return Mix_PausedMusic() == 1; }
};

TEST_F(DesktopAudioSuspend, WhatPlaysPausesAndComesBackWhereItWas) {
    mixer->play_music("egypt.mp3", true);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_NE(mixer->play_effect("tap_sound.mp3", true, 1.0f, 0.0f, 1.0f), 0u);
    ASSERT_NE(mixer->play_effect("tap_sound.mp3", true, 1.0f, 0.0f, 1.0f), 0u);
    const int playing = Mix_Playing(-1);
    ASSERT_EQ(playing, 2);

    mixer->set_suspended(true);
    EXPECT_EQ(paused_channels(), playing);
    EXPECT_TRUE(music_paused());
    mixer->set_suspended(true);  // a second minimise event changes nothing
    mixer->set_suspended(false);
    EXPECT_EQ(paused_channels(), 0);
    EXPECT_FALSE(music_paused());
    EXPECT_EQ(Mix_Playing(-1), playing) << "the effects go on, not from the start";
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(DesktopAudioSuspend, WhatTheGamePausedStaysPausedAndWhatItAsksMeanwhileWaits) {
    mixer->play_music("egypt.mp3", true);
    mixer->pause_music();  // the game's own pause
    mixer->set_suspended(true);
    mixer->set_suspended(false);
    EXPECT_TRUE(music_paused()) << "the suspension does not undo the game's pause";

    mixer->set_suspended(true);
    mixer->resume_music();  // asked while minimised: heard on restore
    EXPECT_TRUE(music_paused());
    ASSERT_NE(mixer->play_effect("tap_sound.mp3", true, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(paused_channels(), 1) << "an effect started while minimised waits too";
    mixer->set_suspended(false);
    EXPECT_FALSE(music_paused());
    EXPECT_EQ(paused_channels(), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
