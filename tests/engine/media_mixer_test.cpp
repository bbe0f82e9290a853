// The SDL_mixer backend on SDL's silent driver: whether an effect finds one of
// the mixer's channels follows the game's clock and each sound's length,
// never the sound card's, so that a replay plays the same effects with the
// same ids however fast it runs; and what is asked before the device opens.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "engine/SdlMixerBackend.h"
#include "tests/support/EngineHarness.h"

namespace {

using engine::SdlMixerBackend;

class MediaMixer : public ::testing::Test {
protected:
    testing_support::EngineHarness harness;
    std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::open();
    void SetUp() override { ASSERT_NE(mixer, nullptr); }
    unsigned play(bool loop = false) {
        return mixer->play_effect("click.mp3", loop, 1.0f, 0.0f, 1.0f);
    }
    // Fills every channel with effects played once; their ids.
    std::vector<unsigned> fill(bool loop = false) {
        std::vector<unsigned> ids;
        for (int i = 0; i < SdlMixerBackend::kChannels; ++i) ids.push_back(play(loop));
        return ids;
    }
};

TEST_F(MediaMixer, AChannelFreesWhenItsSoundHasPlayedInGameTime) {
    double now = 100.0;
    mixer->set_clock([&now] { return now; });
    const double length = mixer->effect_seconds("click.mp3");
    ASSERT_GT(length, 0.01);
    ASSERT_LT(length, 2.0);
    const std::vector<unsigned> ids = fill();
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).count(0u), 0u);
    EXPECT_EQ(play(), 0u);  // every channel sounds
    // The silent driver has long played them out; the game's clock has not.
    std::this_thread::sleep_for(std::chrono::duration<double>(length + 0.1));
    EXPECT_EQ(play(), 0u);
    now += length * 0.9;
    EXPECT_EQ(play(), 0u);
    now += length * 0.2;
    const unsigned next = play();
    EXPECT_EQ(next, ids.back() + 1);
    // A clock that starts again (a new game) finds every channel free.
    now = 0.0;
    for (unsigned id : fill()) EXPECT_NE(id, 0u);
}

TEST_F(MediaMixer, LoopsHoldTheirChannelUntilStopped) {
    const std::vector<unsigned> loops = fill(true);
    harness.advance(60.0);  // the director's clock is the default one
    EXPECT_EQ(play(), 0u);
    mixer->stop_effect(loops[5]);
    EXPECT_NE(play(), 0u);
    EXPECT_EQ(play(), 0u);
    mixer->stop_all_effects();
    EXPECT_NE(play(true), 0u);
    // An effect played once on the director's clock frees with it.
    mixer->stop_all_effects();
    fill();
    EXPECT_EQ(play(), 0u);
    harness.advance(mixer->effect_seconds("click.mp3") + 0.05);
    EXPECT_NE(play(), 0u);
}

// Installed before the device opens: what the game asked meanwhile starts
// with it; the first effect opens it at once, so ids stay those of a run
// whose device was open from the start.
TEST(MediaMixerOpening, WhatWasAskedBeforeTheDeviceOpenedStartsWithIt) {
    testing_support::EngineHarness harness;      // the art pack, for the sounds
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // silent, whatever the machine has
    {
        auto mixer = SdlMixerBackend::create_unopened();
        ASSERT_NE(mixer, nullptr);
        EXPECT_FALSE(mixer->is_open());
        mixer->play_music("egypt.mp3", true);
        mixer->set_music_volume(0.5f);
        mixer->pause_music();
        mixer->set_effects_volume(0.25f);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

        ASSERT_TRUE(mixer->open_device()) << SDL_GetError();
        EXPECT_TRUE(mixer->is_open());
        EXPECT_EQ(mixer->driver(), "dummy");
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_PausedMusic(), 1);
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
        mixer->resume_music();
        EXPECT_EQ(Mix_PausedMusic(), 0);
        EXPECT_TRUE(mixer->open_device());  // already open: nothing changes
        EXPECT_EQ(Mix_PlayingMusic(), 1);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        // Music stopped before the device opened does not start with it.
        auto mixer = SdlMixerBackend::create_unopened();
        mixer->play_music("egypt.mp3", true);
        mixer->stop_music();
        const unsigned first = mixer->play_effect("click.mp3", false, 1.0f, 0.0f, 1.0f);
        EXPECT_TRUE(mixer->is_open());
        EXPECT_EQ(first, 1u);  // the same id as from a device open all along
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    {
        // A backend never opened leaves SDL's audio alone as it goes.
        auto unopened = SdlMixerBackend::create_unopened();
        unopened->play_music("egypt.mp3", true);
        unopened->set_suspended(true);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
