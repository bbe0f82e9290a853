#pragma once
// Sound in the browser. A page may play nothing before the player's first
// touch, so the audio device opens then: until unlock() the music asked for
// and both volumes are kept (effects asked for are dropped), and unlock()
// opens SDL_mixer and starts the music where the game left it. Music whose
// file has not arrived yet (the art streams in) starts at retry_music() once
// it is there.

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace web {

class WebAudio : public engine::AudioBackend {
public:
    /// `open_device` makes the real backend at the first touch (SDL_mixer in
    /// the game, a recorder in tests); a null result plays nothing.
    using Opener = std::unique_ptr<engine::AudioBackend> (*)();
    /// Whether a sound file has arrived (null: every file is always there).
    using Arrived = bool (*)(const std::string& file);
    explicit WebAudio(Opener open_device, Arrived arrived = nullptr)
        : open_(open_device), arrived_(arrived) {}

    /// Opens the device and hands it what was asked so far (once; later
    /// calls do nothing).
    void unlock();
    bool unlocked() const { return inner_ != nullptr; }
    /// More art has arrived: music that could not start for want of its file
    /// starts now, if it is there.
    void retry_music();

    void play_music(const std::string& file, bool loop) override;
    void stop_music() override;
    void pause_music() override;
    void resume_music() override;
    void set_music_volume(float v) override;
    unsigned play_effect(const std::string& file, bool loop, float pitch, float pan,
                         float gain) override;
    void stop_effect(unsigned id) override;
    void stop_all_effects() override;
    void set_effects_volume(float v) override;
    /// The page is hidden: passed on, or kept for the device until it opens.
    void set_suspended(bool suspended) override;

private:
    void start_music();
    Opener open_;
    Arrived arrived_;
    std::unique_ptr<engine::AudioBackend> inner_;
    std::string music_;
    bool loop_ = false;
    bool paused_ = false;
    bool suspended_ = false;
    bool music_missing_ = false;  // the device was asked for music whose file was not there
    float music_volume_ = 1.0f;
    float effects_volume_ = 1.0f;
};

}  // namespace web
