/*
 * Routes sound requests from the single Audio object to a replaceable backend and reports each one
 * to Trace. RecordingAudioBackend is the default: it plays nothing, but keeps a list of calls and
 * of the loops still running, which its query methods read. backend_ is kept non-null, so Audio
 * forwards without checking, and volumes are clamped before they are stored, traced and sent on.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Trace.h"

namespace engine {

// ---- RecordingAudioBackend ------------------------------------------------

void RecordingAudioBackend::record(Call call) {
    calls_.push_back(std::move(call));
    // With a limit of 100 the list grows to 200 entries and is then cut to the newest 100, so the
    // cost of erasing is not paid on every call. A limit of 0 keeps everything.
    if (call_limit_ > 0 && calls_.size() >= 2 * call_limit_)
        calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(call_limit_));
}

void RecordingAudioBackend::play_music(const std::string& file, bool loop) {
    record({"play_music", file, loop, 0.0f, 0});
}
void RecordingAudioBackend::stop_music() { record({"stop_music", "", false, 0.0f, 0}); }
void RecordingAudioBackend::pause_music() { record({"pause_music", "", false, 0.0f, 0}); }
void RecordingAudioBackend::resume_music() { record({"resume_music", "", false, 0.0f, 0}); }
void RecordingAudioBackend::set_music_volume(float v) { record({"music_volume", "", false, v, 0}); }

// Only looping effects enter loops_, because nothing here reports when a one-shot ends. Pitch, pan
// and gain are not recorded.
unsigned RecordingAudioBackend::play_effect(const std::string& file, bool loop, float, float,
                                            float) {
    const unsigned id = next_id_++;
    record({"effect", file, loop, static_cast<float>(id), id});
    if (loop) loops_.push_back({id, file});
    return id;
}

void RecordingAudioBackend::stop_effect(unsigned id) {
    record({"stop_effect", "", false, static_cast<float>(id), id});
    // An unknown or one-shot id erases nothing, though the call is still recorded.
    loops_.erase(
        std::remove_if(loops_.begin(), loops_.end(), [id](const Loop& l) { return l.id == id; }),
        loops_.end());
}

void RecordingAudioBackend::stop_all_effects() {
    record({"stop_all", "", false, 0.0f, 0});
    loops_.clear();
}

void RecordingAudioBackend::set_effects_volume(float v) {
    record({"effects_volume", "", false, v, 0});
}

// Reads calls_, so effects already trimmed by record are missing.
std::vector<std::string> RecordingAudioBackend::effects_played() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.op == "effect") out.push_back(c.file);
    return out;
}

// Reads loops_, which trimming does not touch, so a long-running loop is still listed after its
// call was dropped.
std::vector<std::string> RecordingAudioBackend::looping_now() const {
    std::vector<std::string> out;
    out.reserve(loops_.size());
    for (const Loop& l : loops_) out.push_back(l.file);
    return out;
}

// Like effects_played, this covers only the calls still kept.
int RecordingAudioBackend::count_effect(const std::string& file) const {
    int n = 0;
    for (const Call& c : calls_)
        if (c.op == "effect" && c.file == file) ++n;
    return n;
}

// ---- Audio ----------------------------------------------------------------

namespace {
float clamp01(float v) {
    // Infinity gives 0, not 1. NaN has to be caught here because std::clamp would pass it through.
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

Audio& Audio::instance() {
    static Audio a;
    return a;
}

Audio::Audio() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
    // A null argument selects a fresh recorder, which keeps backend_ non-null.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

AudioBackend& Audio::backend() { return *backend_; }

// Returns null while another kind of backend is installed. The pointer is valid only until the
// next set_backend or reset.
RecordingAudioBackend* Audio::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void Audio::play_background_music(const std::string& file, bool loop) {
    Trace::instance().event("music", {{"file", file}, {"loop", loop}});
    backend_->play_music(file, loop);
}

void Audio::stop_background_music() {
    Trace::instance().event("music_stop", {});
    backend_->stop_music();
}

void Audio::pause_background_music() {
    Trace::instance().event("music_pause", {});
    backend_->pause_music();
}

void Audio::resume_background_music() {
    Trace::instance().event("music_resume", {});
    backend_->resume_music();
}

void Audio::set_background_music_volume(float v) {
    music_volume_ = clamp01(v);
    Trace::instance().event("music_volume", {{"volume", static_cast<double>(music_volume_)}});
    backend_->set_music_volume(music_volume_);
}

unsigned Audio::play_effect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    // The effect is played before tracing because the event needs the id.
    const unsigned id = backend_->play_effect(file, loop, pitch, pan, gain);
    Trace::instance().event("sound",
                            {{"file", file}, {"loop", loop}, {"id", static_cast<int>(id)}});
    return id;
}

void Audio::stop_effect(unsigned id) {
    Trace::instance().event("stop_sound", {{"id", static_cast<int>(id)}});
    backend_->stop_effect(id);
}

void Audio::stop_all_effects() {
    Trace::instance().event("stop_sounds", {});
    backend_->stop_all_effects();
}

void Audio::set_effects_volume(float v) {
    effects_volume_ = clamp01(v);
    Trace::instance().event("effects_volume", {{"volume", static_cast<double>(effects_volume_)}});
    backend_->set_effects_volume(effects_volume_);
}

// Recorded calls and loops go with the old backend. The volumes are set directly, without trace
// events or backend calls.
void Audio::reset() {
    backend_ = std::make_unique<RecordingAudioBackend>();
    music_volume_ = 1.0f;
    effects_volume_ = 1.0f;
}

}  // namespace engine
