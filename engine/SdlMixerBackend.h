#pragma once
// The audio backend over SDL_mixer: looping background music with volume and
// resume, sound effects once or looped with ids, volumes 0..1.
//
// The device may open after the backend is installed (the first frame need
// not wait for SDL to find a sound device): the music, its pause and the
// volumes asked for meanwhile take effect when it opens, and the first
// effect opens it at once.
//
// Which of the mixer's channels an effect takes, and whether one is free at
// all, follows the game's clock and each sound's length, never the sound
// card's: a headless run (whose game time runs far ahead of the silent
// driver) and a replay of a recorded session then play exactly the same
// effects with the same ids as the run at the window did.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    /// Opens the audio device (SDL's dummy driver when no device answers).
    /// Null when neither opens.
    static std::unique_ptr<SdlMixerBackend> open();
    /// open(), or a recording backend after one warning.
    static std::unique_ptr<AudioBackend> open_or_recording();
    /// A backend whose device is not open yet; open_device() opens it.
    static std::unique_ptr<SdlMixerBackend> create_unopened();
    ~SdlMixerBackend() override;

    /// Opens the device and starts what was asked meanwhile: SDL's dummy
    /// driver at once when the machine has no sound device, or when no other
    /// opens. False (the backend stays silent) when nothing opens; true when
    /// already open.
    bool open_device();
    bool is_open() const { return open_; }
    /// Whether the machine offers a sound device or server SDL could use.
    static bool has_sound_device();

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
    /// Pauses the channels and the music that are playing, and on leaving
    /// resumes only those; a resume_music asked for meanwhile waits for it.
    void set_suspended(bool suspended) override;
    bool suspended() const { return suspended_; }

    /// The SDL audio driver in use ("dummy", "pulseaudio", ...).
    const std::string& driver() const { return driver_; }

    /// Effects that can sound at once; one more is refused (id 0).
    static constexpr int kChannels = 32;
    /// The clock channel use follows, in seconds (default: the director's
    /// game time).
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
    /// Length of an effect in seconds once loaded (0 when it cannot be).
    double effect_seconds(const std::string& file);

private:
    SdlMixerBackend() = default;
    struct Effect {
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
    };
    const Effect& effect_for(const std::string& file);
    double now();
    std::string driver_;
    _Mix_Music* music_ = nullptr;
    std::string music_file_;
    std::map<std::string, Effect> effects_;
    // Each channel's effect and the game time it falls silent (never, for a
    // loop, until stopped).
    struct Slot {
        unsigned id = 0;
        double busy_until = 0;
    };
    std::array<Slot, kChannels> slots_{};
    std::function<double()> clock_;
    double last_now_ = 0;
    unsigned next_id_ = 1;
    int effects_volume_ = 128;
    bool open_ = false;
    bool open_failed_ = false;
    // What was asked of the music while the device was closed.
    bool music_playing_ = false;
    bool music_loop_ = false;
    bool music_paused_ = false;
    int music_volume_ = 128;
    bool suspended_ = false;
    bool music_held_ = false;           // paused by the suspension
    bool music_resume_wanted_ = false;  // resume_music asked while suspended
    std::vector<int> channels_held_;    // channels paused by the suspension
};

}  // namespace engine
