#pragma once
// The audio backend over SDL_mixer: looping background music with volume and
// resume, sound effects once or looped with ids, volumes 0..1. The device
// may open after the backend is installed (the first frame need not wait for
// SDL to find a sound device): until then the music, its pause, the volumes
// and the looping effects are kept and start when the device opens.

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

    /// Opens the device and starts what was asked meanwhile. SDL's dummy
    /// driver at once when the machine has no sound device; false (the
    /// backend stays silent) when nothing opens. True when already open.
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

    /// The SDL audio driver in use ("dummy", "pulseaudio", ...).
    const std::string& driver() const { return driver_; }

private:
    SdlMixerBackend() = default;
    Mix_Chunk* chunk_for(const std::string& file);
    unsigned start_effect(unsigned id, const std::string& file, bool loop, float pan, float gain);

    struct PendingLoop {
        unsigned id;
        std::string file;
        float pan, gain;
    };
    bool open_ = false;
    bool music_playing_ = false;  // asked to play (until stopped), for an unopened device
    bool music_loop_ = false;
    bool music_paused_ = false;
    int music_volume_ = 128;
    std::vector<PendingLoop> pending_loops_;
    std::string driver_;
    _Mix_Music* music_ = nullptr;
    std::string music_file_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> channels_;  // effect id -> channel
    std::map<int, unsigned> channel_ids_;
    unsigned next_id_ = 1;
    int effects_volume_ = 128;
};

}  // namespace engine
