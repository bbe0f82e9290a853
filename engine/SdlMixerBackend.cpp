#include "engine/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

int to_mix_volume(float v) {
    if (!(v >= 0.0f)) v = 0.0f;
    return int(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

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
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    }
    if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && *server != '\0') return true;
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

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create_unopened() {
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

bool SdlMixerBackend::open_device() {
    if (open_) return true;
    const char* current = std::getenv("SDL_AUDIODRIVER");
    const bool driver_chosen = current != nullptr && *current != '\0';
    // Probing drivers on a machine without sound costs a tenth of a second
    // (ALSA's device watcher is joined on the way out) for nothing.
    if (!driver_chosen && !has_sound_device()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool opened = open_audio();
    if (!opened) {
        const std::string first_error = SDL_GetError();
        if (!driver_chosen || std::string(current) != "dummy") {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            opened = open_audio();
            if (opened) log::warning("audio: no sound device (%s); using the silent driver", first_error.c_str());
        }
    }
    if (!opened) return false;
    open_ = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver != nullptr ? driver : "";

    // What was asked while the device was closed.
    Mix_Volume(-1, effects_volume_);
    Mix_VolumeMusic(music_volume_);
    if (music_playing_ && !music_file_.empty()) {
        const bool paused = music_paused_;
        play_music(music_file_, music_loop_);
        if (paused) pause_music();
    }
    std::vector<PendingLoop> loops;
    loops.swap(pending_loops_);
    for (const PendingLoop& l : loops) start_effect(l.id, l.file, true, l.pan, l.gain);
    return true;
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    auto backend = create_unopened();
    if (!backend->open_device()) return nullptr;
    return backend;
}

std::unique_ptr<AudioBackend> SdlMixerBackend::open_or_recording() {
    if (auto b = open()) return b;
    log::warning("audio: cannot open any audio device (%s); sound is recorded, not played", SDL_GetError());
    return std::make_unique<RecordingAudioBackend>();
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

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
    const auto path = FileUtils::instance().resolve_asset(file);
    if (!path) {
        log::error("audio: music '%s' not found in the art folder", file.c_str());
        return;
    }
    music_ = Mix_LoadMUS(path->c_str());
    if (music_ == nullptr) {
        log::error("audio: cannot load music '%s': %s", path->c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log::error("audio: cannot play music '%s': %s", file.c_str(), Mix_GetError());
    }
}

void SdlMixerBackend::stop_music() {
    music_playing_ = false;
    music_paused_ = false;
    if (open_) Mix_HaltMusic();
}

void SdlMixerBackend::pause_music() {
    music_paused_ = music_playing_;
    if (open_) Mix_PauseMusic();
}

void SdlMixerBackend::resume_music() {
    music_paused_ = false;
    if (open_) Mix_ResumeMusic();
}

void SdlMixerBackend::set_music_volume(float v) {
    music_volume_ = to_mix_volume(v);
    if (open_) Mix_VolumeMusic(music_volume_);
}

Mix_Chunk* SdlMixerBackend::chunk_for(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const auto path = FileUtils::instance().resolve_asset(file);
    if (!path) {
        log::error("audio: effect '%s' not found in the art folder", file.c_str());
    } else if ((chunk = Mix_LoadWAV(path->c_str())) == nullptr) {
        log::error("audio: cannot load effect '%s': %s", path->c_str(), Mix_GetError());
    }
    chunks_[file] = chunk;  // a failure is reported once
    return chunk;
}

unsigned SdlMixerBackend::play_effect(const std::string& file, bool loop, float, float pan, float gain) {
    if (!open_) {
        // A one-shot sound is gone by the time the device opens; a loop waits.
        if (!loop) return 0;
        const unsigned id = next_id_++;
        pending_loops_.push_back({id, file, pan, gain});
        return id;
    }
    return start_effect(next_id_++, file, loop, pan, gain);
}

unsigned SdlMixerBackend::start_effect(unsigned id, const std::string& file, bool loop, float pan, float gain) {
    Mix_Chunk* chunk = chunk_for(file);
    if (chunk == nullptr) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    Mix_Volume(channel, std::clamp(int(std::lround(float(effects_volume_) * std::clamp(gain, 0.0f, 1.0f))), 0, 128));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, std::uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f - p))),
                   std::uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f + p))));
    if (auto old = channel_ids_.find(channel); old != channel_ids_.end()) {
        channels_.erase(old->second);
    }
    channels_[id] = channel;
    channel_ids_[channel] = id;
    return id;
}

void SdlMixerBackend::stop_effect(unsigned id) {
    pending_loops_.erase(std::remove_if(pending_loops_.begin(), pending_loops_.end(),
                                        [id](const PendingLoop& l) { return l.id == id; }),
                         pending_loops_.end());
    const auto it = channels_.find(id);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second);
    channel_ids_.erase(it->second);
    channels_.erase(it);
}

void SdlMixerBackend::stop_all_effects() {
    pending_loops_.clear();
    if (open_) Mix_HaltChannel(-1);
    channels_.clear();
    channel_ids_.clear();
}

void SdlMixerBackend::set_effects_volume(float v) {
    effects_volume_ = to_mix_volume(v);
    if (open_) Mix_Volume(-1, effects_volume_);
}

}  // namespace engine
