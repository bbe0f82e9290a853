// The SDL_mixer backend opened after it was installed: what the game asked
// of it meanwhile starts when the device opens.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/SdlMixerBackend.h"
#include "tests/support/EngineHarness.h"

namespace {

TEST(MixerBackend, WhatWasAskedBeforeTheDeviceOpenedStartsWithIt) {
    testing_support::EngineHarness harness;  // the art pack, for the sounds
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // silent, whatever the machine has
    {
        auto mixer = engine::SdlMixerBackend::create_unopened();
        ASSERT_NE(mixer, nullptr);
        EXPECT_FALSE(mixer->is_open());
        mixer->play_music("egypt.mp3", true);
        mixer->set_music_volume(0.5f);
        mixer->pause_music();
        mixer->set_effects_volume(0.25f);
        EXPECT_EQ(mixer->play_effect("click.mp3", false, 1.0f, 0.0f, 1.0f), 0u);  // a one-shot is gone
        const unsigned kept = mixer->play_effect("tap_sound.mp3", true, 1.0f, 0.0f, 1.0f);
        const unsigned stopped = mixer->play_effect("play_btn.mp3", true, 1.0f, 0.0f, 1.0f);
        EXPECT_NE(kept, 0u);
        EXPECT_NE(stopped, kept);
        mixer->stop_effect(stopped);

        ASSERT_TRUE(mixer->open_device()) << SDL_GetError();
        EXPECT_TRUE(mixer->is_open());
        EXPECT_EQ(mixer->driver(), "dummy");
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_PausedMusic(), 1);
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        EXPECT_EQ(Mix_Playing(-1), 1);  // the loop that was not stopped
        EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);

        // The id handed out before the device opened still stops its loop.
        mixer->stop_effect(kept);
        EXPECT_EQ(Mix_Playing(-1), 0);
        mixer->resume_music();
        EXPECT_EQ(Mix_PausedMusic(), 0);
        EXPECT_TRUE(mixer->open_device());  // already open: nothing changes
        EXPECT_EQ(Mix_PlayingMusic(), 1);
    }
    // A backend never opened leaves SDL's audio alone as it goes.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        auto unopened = engine::SdlMixerBackend::create_unopened();
        unopened->play_music("egypt.mp3", true);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
