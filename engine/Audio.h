#pragma once
// The audio module: background music and sound effects, volumes 0..1.
// A facade over a swappable backend (SDL_mixer, or recording for tests);
// every call also goes to the Trace.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play_music(const std::string& file, bool loop) = 0;
    virtual void stop_music() = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    virtual void set_music_volume(float v) = 0;
    /// Returns an id (> 0) or 0 when the effect could not be played.
    virtual unsigned play_effect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) = 0;
    virtual void stop_effect(unsigned id) = 0;
    virtual void stop_all_effects() = 0;
    virtual void set_effects_volume(float v) = 0;
    /// The platform's own pause while the game is out of sight (a minimised
    /// window), not a game call: whatever plays stops where it is, and
    /// leaving the suspension resumes exactly that. What the game itself
    /// paused stays paused.
    virtual void set_suspended(bool suspended) { (void)suspended; }
};

/// Records every call; tracks which looped effects are still playing.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string op;  // "play_music", "stop_music", "pause_music", "resume_music",
                         // "music_volume", "effect", "stop_effect", "stop_all", "effects_volume"
        std::string file;
        bool loop = false;
        float value = 0.0f;  // volume, or the id for effects
        unsigned id = 0;
    };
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
    /// Kept apart from calls(): the suspension is the platform's, not the game's.
    void set_suspended(bool suspended) override { suspended_ = suspended; }
    bool suspended() const { return suspended_; }

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    /// Keeps at most about the newest `calls` calls (between that and twice
    /// that); 0 keeps all. Which loops play is kept whatever the limit.
    void set_call_limit(std::size_t calls) { call_limit_ = calls; }
    /// File names of the effects played (once or looped), in order.
    std::vector<std::string> effects_played() const;
    /// Looped effects started and not stopped since.
    std::vector<std::string> looping_now() const;
    int count_effect(const std::string& file) const;

private:
    void record(Call call);
    std::vector<Call> calls_;
    std::size_t call_limit_ = 0;
    struct Loop {
        unsigned id;
        std::string file;
    };
    std::vector<Loop> loops_;
    unsigned next_id_ = 1;
    bool suspended_ = false;
};

class Audio {
public:
    static Audio& instance();

    /// Replaces the backend (null installs a recording backend).
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend();
    /// The backend as a recorder, or null when another backend is installed.
    RecordingAudioBackend* recorder();

    void play_background_music(const std::string& file, bool loop);
    void stop_background_music();
    void pause_background_music();
    void resume_background_music();
    void set_background_music_volume(float v);
    float background_music_volume() const { return music_volume_; }

    unsigned play_effect(const std::string& file, bool loop = false, float pitch = 1.0f,
                         float pan = 0.0f, float gain = 1.0f);
    void stop_effect(unsigned id);
    void stop_all_effects();
    void set_effects_volume(float v);
    float effects_volume() const { return effects_volume_; }

    /// Back to a fresh recording backend and default volumes (tests).
    void reset();

private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
    float music_volume_ = 1.0f;
    float effects_volume_ = 1.0f;
};

}  // namespace engine
