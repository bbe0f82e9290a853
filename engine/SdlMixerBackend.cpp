/*
 * Plays music and sound effects through SDL_mixer, on a device that may be opened well after the
 * object is made. Until then volumes and the music asked for are only noted, and open_device()
 * applies them; the first effect opens the device by itself. Effects get their channels by game
 * time, with slots_ recording until when each channel is taken. Suspending pauses what is sounding
 * and remembers it, so that the end of the suspension wakes just that and what was started or
 * resumed meanwhile.
 */
#include "engine/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The negated test also turns NaN into 0, and
// values above 1 are cut to 128.
int to_mix_volume(float v) {
    if (!(v >= 0.0f)) v = 0.0f;
    return int(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

// On failure the subsystem is given back, so that another try initialises it afresh and can pick
// another driver. The buffer of 1024 frames at 44100 Hz lasts about 23 ms.
bool open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

bool SdlMixerBackend::has_sound_device() {
#ifdef __linux__
    // A sound card, or a sound server the user's session runs.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        // rfind at position 0 is a prefix test: pcmC0D0p passes, controlC0 does not. If the
        // directory cannot be opened, ec takes the error and the loop body never runs.
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    }
    if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && *server != '\0')
        return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && *run != '\0') {
        const std::filesystem::path dir(run);
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (std::filesystem::exists(dir / socket, ec)) return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// Asking for music does not open the device later; open_device() or the first play_effect() does.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create_unopened() {
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

// A failure is final: open_failed_ answers later calls without probing drivers again.
bool SdlMixerBackend::open_device() {
    if (open_) return true;
    if (open_failed_) return false;
    const char* current = std::getenv("SDL_AUDIODRIVER");
    const bool driver_chosen = current != nullptr && *current != '\0';
    // Probing drivers on a machine without sound costs a tenth of a second
    // (ALSA's device watcher is joined on the way out) for nothing.
    if (!driver_chosen && !has_sound_device()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool opened = open_audio();
    if (!opened) {
        // Copied now, because later SDL calls may replace the message.
        const std::string first_error = SDL_GetError();
        if (!driver_chosen || std::string(current) != "dummy") {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            opened = open_audio();
            if (opened)
                log::warning("audio: no sound device (%s); using the silent driver",
                             first_error.c_str());
        }
    }
    if (!opened) {
        open_failed_ = true;
        return false;
    }
    // Must be set before the replay below, since play_music() merely notes the request while open_
    // is false.
    open_ = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver != nullptr ? driver : "";

    // What was asked while the device was closed.
    Mix_Volume(-1, effects_volume_);
    Mix_VolumeMusic(music_volume_);
    if (music_playing_ && !music_file_.empty()) {
        // play_music() resets music_paused_, so the flag is saved first. Under a suspension,
        // pause_music() also drops the hold, and the music stays paused when the suspension ends.
        const bool paused = music_paused_;
        play_music(music_file_, music_loop_);
        if (paused) pause_music();
    }
    return true;
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    auto backend = create_unopened();
    if (!backend->open_device()) return nullptr;
    return backend;
}

std::unique_ptr<AudioBackend> SdlMixerBackend::open_or_recording() {
    if (auto b = open()) return b;
    log::warning("audio: cannot open any audio device (%s); sound is recorded, not played",
                 SDL_GetError());
    return std::make_unique<RecordingAudioBackend>();
}

// Playback stops before the data it reads is freed. The last call pairs with SDL_InitSubSystem in
// open_audio().
SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& [file, effect] : effects_) {
        if (effect.chunk != nullptr) Mix_FreeChunk(effect.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The request is noted even with the device closed, because open_device() starts from these
// fields. The old track is freed before the new file is looked up, so a missing or unreadable file
// leaves silence.
void SdlMixerBackend::play_music(const std::string& file, bool loop) {
    music_file_ = file;
    music_loop_ = loop;
    music_playing_ = true;
    music_paused_ = false;
    if (!open_) return;
    Mix_HaltMusic();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    music_file_ = file;
    const auto path = FileUtils::instance().resolve_asset(file);
    if (!path) {
        log::error("audio: music '%s' not found in the art folder", file.c_str());
        return;
    }
    std::string why;
    if (!FileUtils::check_file(*path, FileKind::Music, &why)) {
        log::error("audio: music %s", why.c_str());
        return;
    }
    music_ = Mix_LoadMUS(path->c_str());
    if (music_ == nullptr) {
        log::error("audio: cannot load music '%s': %s", path->c_str(), Mix_GetError());
        return;
    }
    // The count here means plays, so 1 is once; Mix_PlayChannel in play_effect() counts repeats,
    // so 0 is once there. In both, -1 loops without end.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log::error("audio: cannot play music '%s': %s", file.c_str(), Mix_GetError());
    } else if (suspended_) {
        Mix_PauseMusic();  // heard once the suspension ends
        music_held_ = true;
    }
}

void SdlMixerBackend::stop_music() {
    music_playing_ = false;
    music_paused_ = false;
    if (open_) Mix_HaltMusic();
}
void SdlMixerBackend::pause_music() {
    // With no music asked for, the flag stays false. Clearing the two suspension flags keeps
    // set_suspended(false) from waking music the game has paused.
    music_paused_ = music_playing_;
    music_resume_wanted_ = false;
    music_held_ = false;
    if (open_) Mix_PauseMusic();
}
void SdlMixerBackend::resume_music() {
    music_paused_ = false;
    // Only the wish is noted; set_suspended(false) carries it out.
    if (suspended_) {
        music_resume_wanted_ = true;
        return;
    }
    if (open_) Mix_ResumeMusic();
}
void SdlMixerBackend::set_music_volume(float v) {
    music_volume_ = to_mix_volume(v);
    if (open_) Mix_VolumeMusic(music_volume_);
}

// Caches the outcome by file name, a failure being kept as an entry with a null chunk.
const SdlMixerBackend::Effect& SdlMixerBackend::effect_for(const std::string& file) {
    if (auto it = effects_.find(file); it != effects_.end()) return it->second;
    Effect effect;
    const auto path = FileUtils::instance().resolve_asset(file);
    std::string why;
    if (!path) {
        log::error("audio: effect '%s' not found in the art folder", file.c_str());
    } else if (!FileUtils::check_file(*path, FileKind::Sound, &why)) {
        log::error("audio: effect %s", why.c_str());
    } else if ((effect.chunk = Mix_LoadWAV(path->c_str())) == nullptr) {
        log::error("audio: cannot load effect '%s': %s", path->c_str(), Mix_GetError());
    } else {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Loading converts samples to the device's format, so bytes divided by the device's byte
        // rate give the length: at 44100 Hz, stereo, 16 bits, that is 176400 bytes a second, and
        // 88200 bytes last 0.5 s.
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
            const double bytes_per_second =
                double(frequency) * double(channels) * double(SDL_AUDIO_BITSIZE(format) / 8);
            if (bytes_per_second > 0)
                effect.seconds = double(effect.chunk->alen) / bytes_per_second;
        }
    }
    return effects_[file] = effect;  // a failure is reported once
}

double SdlMixerBackend::effect_seconds(const std::string& file) { return effect_for(file).seconds; }

double SdlMixerBackend::now() {
    const double t = clock_ ? clock_() : Director::instance().elapsed();
    // A clock that went back (the game restarted its clock) frees every
    // effect played once: they belong to the time before.
    if (t < last_now_) {
        for (Slot& s : slots_) {
            // Looping effects have an infinite end and keep their channels.
            if (std::isfinite(s.busy_until)) s = Slot{};
        }
    }
    last_now_ = t;
    return t;
}

// Returns an id for stop_effect(), or 0 when nothing was started. The unnamed float is ignored.
unsigned SdlMixerBackend::play_effect(const std::string& file, bool loop, float, float pan,
                                      float gain) {
    // An effect needs the device (its length is known once loaded for it).
    if (!open_ && !open_device()) return 0;
    const Effect& effect = effect_for(file);
    if (effect.chunk == nullptr) return 0;
    const double t = now();
    int channel = -1;
    // The first channel free by game time wins: a 0.5 s effect started at 2.0 blocks its channel
    // at 2.4 and frees it at 2.5.
    for (int i = 0; i < kChannels; ++i) {
        if (slots_[std::size_t(i)].busy_until <= t) {
            channel = i;
            break;
        }
    }
    if (channel < 0) return 0;  // every channel sounds at this game time
    // On that channel whatever the sound card still plays of an earlier
    // effect gives way.
    if (Mix_PlayChannel(channel, effect.chunk, loop ? -1 : 0) < 0) return 0;
    if (suspended_) {
        Mix_Pause(channel);  // heard once the suspension ends
        // Game time may go on during a suspension and a channel be taken twice, so it is listed
        // only once.
        if (std::find(channels_held_.begin(), channels_held_.end(), channel) ==
            channels_held_.end())
            channels_held_.push_back(channel);
    }
    // Gain scales the effects volume for this channel: 64 with gain 0.5 gives 32.
    Mix_Volume(channel,
               std::clamp(int(std::lround(float(effects_volume_) * std::clamp(gain, 0.0f, 1.0f))),
                          0, 128));
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 left and 255 right, -1
    // gives 255 and 0.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, std::uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f - p))),
                   std::uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f + p))));
    const unsigned id = next_id_++;
    slots_[std::size_t(channel)] = {
        id, loop ? std::numeric_limits<double>::infinity() : t + effect.seconds};
    return id;
}

// Looks for the id, not a channel, so an old id cannot stop a newer effect that has taken over the
// channel.
void SdlMixerBackend::stop_effect(unsigned id) {
    if (id == 0) return;
    for (int i = 0; i < kChannels; ++i) {
        Slot& s = slots_[std::size_t(i)];
        if (s.id != id) continue;
        Mix_HaltChannel(i);
        s = Slot{};
        return;
    }
}

void SdlMixerBackend::stop_all_effects() {
    if (open_) Mix_HaltChannel(-1);
    slots_.fill(Slot{});
}

void SdlMixerBackend::set_effects_volume(float v) {
    effects_volume_ = to_mix_volume(v);
    if (open_) Mix_Volume(-1, effects_volume_);
}

}  // namespace engine

namespace engine {

void SdlMixerBackend::set_suspended(bool suspended) {
    // A repeated suspend must not get through: with everything paused already, it would rebuild
    // the held list empty and nothing would wake.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (!open_) {
        // Nothing sounds yet; music asked for plays held once the device opens.
        music_held_ = false;
        music_resume_wanted_ = false;
        return;
    }
    if (suspended) {
        channels_held_.clear();
        // An argument of -1 changes nothing and returns the number of channels.
        const int channels = Mix_AllocateChannels(-1);
        for (int c = 0; c < channels; ++c) {
            // Mix_Playing also counts paused channels, so the second test leaves out those paused
            // before the suspension; they stay paused after it.
            if (Mix_Playing(c) != 0 && Mix_Paused(c) == 0) {
                Mix_Pause(c);
                channels_held_.push_back(c);
            }
        }
        music_held_ = Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
        if (music_held_) Mix_PauseMusic();
        music_resume_wanted_ = false;
        return;
    }
    for (int c : channels_held_) Mix_Resume(c);
    channels_held_.clear();
    // Music wakes if the suspension silenced it or if resume_music() was called meanwhile.
    if (music_held_ || music_resume_wanted_) Mix_ResumeMusic();
    music_held_ = false;
    music_resume_wanted_ = false;
}

}  // namespace engine
