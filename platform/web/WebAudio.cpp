/*
 * Stands in for the real backend until unlock() creates inner_, then forwards to it. Before that,
 * calls only record state, and a non-empty music_ means music is wanted. The music fields stay
 * current afterwards too, because start_music() reads them again when a missing file arrives.
 */
#include "platform/web/WebAudio.h"

namespace web {

void WebAudio::unlock() {
    if (inner_ || open_ == nullptr) return;
    inner_ = open_();
    // The fallback makes inner_ non-null, so a device that failed to open is not tried again.
    if (!inner_) inner_ = std::make_unique<engine::RecordingAudioBackend>();
    // Volumes and suspension go in before the music, so its first sound already obeys them.
    inner_->set_music_volume(music_volume_);
    inner_->set_effects_volume(effects_volume_);
    if (suspended_) inner_->set_suspended(true);
    if (!music_.empty()) start_music();
}

// Needs inner_ to be set. Music paused while it waited for the device or its file is started and
// then paused at once, so resume_music() has something to resume.
void WebAudio::start_music() {
    music_missing_ = arrived_ != nullptr && !arrived_(music_);
    if (music_missing_) return;
    inner_->play_music(music_, loop_);
    if (paused_) inner_->pause_music();
}

void WebAudio::retry_music() {
    if (inner_ && music_missing_ && !music_.empty()) start_music();
}

void WebAudio::set_suspended(bool suspended) {
    if (inner_) return inner_->set_suspended(suspended);
    suspended_ = suspended;
}

void WebAudio::play_music(const std::string& file, bool loop) {
    music_ = file;
    loop_ = loop;
    paused_ = false;
    if (inner_) start_music();
}

void WebAudio::stop_music() {
    music_.clear();
    paused_ = false;
    music_missing_ = false;
    if (inner_) inner_->stop_music();
}

void WebAudio::pause_music() {
    // A pause with no music wanted is not remembered.
    paused_ = !music_.empty();
    if (inner_) inner_->pause_music();
}

void WebAudio::resume_music() {
    paused_ = false;
    if (inner_) inner_->resume_music();
}

void WebAudio::set_music_volume(float v) {
    if (inner_) return inner_->set_music_volume(v);
    music_volume_ = v;
}

unsigned WebAudio::play_effect(const std::string& file, bool loop, float pitch, float pan,
                               float gain) {
    // Before unlock() the effect gets id 0 and is not kept for later.
    return inner_ ? inner_->play_effect(file, loop, pitch, pan, gain) : 0;
}

void WebAudio::stop_effect(unsigned id) {
    if (inner_) inner_->stop_effect(id);
}

void WebAudio::stop_all_effects() {
    if (inner_) inner_->stop_all_effects();
}

void WebAudio::set_effects_volume(float v) {
    if (inner_) return inner_->set_effects_volume(v);
    effects_volume_ = v;
}

}  // namespace web
