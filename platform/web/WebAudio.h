#pragma once
// Sound in the browser. A page may play nothing before the player's first
// touch, so the audio device opens then: until unlock() the music asked for
// and both volumes are kept (effects asked for are dropped), and unlock()
// opens SDL_mixer and starts the music where the game left it.

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace web {

class WebAudio : public engine::AudioBackend {
public:
    /// `open_device` makes the real backend at the first touch (SDL_mixer in
    /// the game, a recorder in tests); a null result plays nothing.
    using Opener = std::unique_ptr<engine::AudioBackend> (*)();
    explicit WebAudio(Opener open_device) : open_(open_device) {}

    /// Opens the device and hands it what was asked so far (once; later
    /// calls do nothing).
    void unlock();
    bool unlocked() const { return inner_ != nullptr; }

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
    Opener open_;
    std::unique_ptr<engine::AudioBackend> inner_;
    std::string music_;
    bool loop_ = false;
    bool paused_ = false;
    bool suspended_ = false;
    float music_volume_ = 1.0f;
    float effects_volume_ = 1.0f;
};

}  // namespace web
