/*
 * Advances a fixed-step game clock, passes input to the running scene and swaps scenes once the
 * current callback or frame work is over. The methods share one Impl that holds all the state.
 * Each step_frame() ticks timers, actions and updates, flushes queued switches and deferred work,
 * begins held touches, moves a limited amount of texture data and then draws. Time spent in
 * dispatch_touch() and dispatch_key() between frames is added to the next measured frame.
 */
#include "engine/Director.h"

#include <chrono>
#include <cmath>

#include "engine/FrameStats.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/detail/CallbackScope.h"
#include "engine/detail/DirectorState.h"

namespace engine {

namespace {
// Decoded pixels uploaded ahead of a switch in one frame (an image at least):
// a fraction of a millisecond on the software renderer.
constexpr std::size_t kUploadBytesPerFrame = std::size_t(1) << 20;
// Pixels of released images freed in one frame (an image at least).
constexpr std::size_t kReleaseBytesPerFrame = std::size_t(2) << 20;

using StatsClock = std::chrono::steady_clock;

double ms_between(StatsClock::time_point a, StatsClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

// ---- Director -------------------------------------------------------------

Director& Director::instance() {
    static Director director;
    return director;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

Director::~Director() { impl_->shutdown(); }

// shutdown() comes first, so whatever it changes in these fields is overwritten by the defaults
// below.
void Director::reset() {
    Impl& d = *impl_;
    d.shutdown();
    d.depth = 0;
    d.in_frame = false;
    d.observer = nullptr;
    d.interval = 1.0 / 60.0;
    d.elapsed = 0.0;
    d.epoch = 0.0;
    d.epoch_frames = 0;
    d.frames = 0;
    d.animating = true;
    d.draw_every_frame = true;
    d.draw_only_changes = false;
    d.presented = 0;
    d.presented_in_part = 0;
    d.upload_pause = 0;
    d.stats = false;
    d.frame_stats = nullptr;
    d.input_ms = 0.0;
    d.input_since_frame = false;
    d.fingers_down = 0;
    d.dispatcher.set_enabled(true);
}

void Director::run_with_scene(std::unique_ptr<Scene> scene) { replace_scene(std::move(scene)); }

void Director::replace_scene(std::unique_ptr<Scene> scene) {
    Impl& d = *impl_;
    if (!scene) {
        log::error("replace_scene: no scene given");
        return;
    }
    // The caller may be code of the running scene, which must outlive its own callback, so the
    // switch is only queued. If A is queued and B is then requested, A moves to the graveyard
    // instead of being destroyed on the spot.
    if (d.depth > 0 || d.in_frame) {
        // A second request in the same event wins; the displaced one never ran.
        if (d.pending) d.graveyard.push_back(std::move(d.pending));
        d.pending = std::move(scene);
        return;
    }
    d.set_scene_now(std::move(scene));
    d.flush();
}

Scene* Director::running_scene() const { return impl_->running.get(); }

void Director::set_scene_switch_observer(std::function<void(Scene&)> fn) {
    impl_->observer = std::move(fn);
}

// Time so far is frozen in epoch and frame counting restarts, so past frames keep their length.
// After 90 frames at 1/60 s elapsed is 1.5; 30 more at 1/30 s give 1.5 + 1 = 2.5. Zero, negative,
// NaN and infinite values are ignored.
void Director::set_animation_interval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    Impl& d = *impl_;
    d.epoch = d.elapsed;
    d.epoch_frames = 0;
    d.interval = seconds;
}

double Director::animation_interval() const { return impl_->interval; }

void Director::step_frame() {
    Impl& d = *impl_;
    // A callback that calls step_frame() or advance() during a frame gets nothing, so frames never
    // nest.
    if (!d.animating || d.in_frame) return;
    const bool timed = d.frame_stats != nullptr;
    const StatsClock::time_point start = timed ? StatsClock::now() : StatsClock::time_point{};
    d.in_frame = true;
    ++d.frames;
    ++d.epoch_frames;
    // Multiplied out from the epoch instead of adding the interval each frame, so rounding errors
    // do not pile up over a long run.
    d.elapsed = d.epoch + static_cast<double>(d.epoch_frames) * d.interval;
    const double dt = d.interval;
    d.scheduler.tick(dt);
    d.actions.tick(static_cast<float>(dt), d.frames);
    d.updates.tick(static_cast<float>(dt));
    {
        // A switch still pending (requested outside any callback scope).
        detail::CallbackScope scope;
    }
    d.in_frame = false;
    d.flush();
    // Pictures being saved: a slice of those encoded here, the reports of
    // those done.
    PictureSaver::instance().frame();
    // Fingers put down during an input lock that this frame lifted begin now.
    d.dispatcher.begin_held_touches(d.running.get());
    // Images decoded ahead for the next scene go up a few at a frame.
    const bool upload = d.draw_every_frame && d.upload_pause == 0;
    // Counts down once a frame: a pause of 2 skips the uploads of two frames, and the third
    // uploads again if frames are being drawn.
    if (d.upload_pause > 0) --d.upload_pause;
    TextureCache::instance().upload_ahead(upload ? renderer() : nullptr, kUploadBytesPerFrame);
    // And what the last switch released goes a little at a frame.
    TextureCache::instance().release_retired(kReleaseBytesPerFrame);
    if (!timed) {
        if (d.draw_every_frame) d.draw(true);
        return;
    }
    const StatsClock::time_point updated = StatsClock::now();
    const bool drawn = d.draw_every_frame && d.draw(true);
    const StatsClock::time_point rendered = StatsClock::now();
    // The stats may have been switched off by the frame itself.
    if (d.frame_stats != nullptr) {
        // Input time since the last measured frame counts as update time: 2 ms of input and 3 ms
        // of update are reported as 5. A finger that rests without sending events still marks the
        // frame as having input.
        d.frame_stats->add_frame(d.running.get(), d.input_ms + ms_between(start, updated),
                                 ms_between(updated, rendered), drawn,
                                 d.input_since_frame || d.fingers_down > 0);
    }
    d.input_ms = 0.0;
    d.input_since_frame = false;
}

void Director::draw_frame() { impl_->draw(); }

bool Director::draw_changed_frame() { return impl_->draw(true); }

void Director::set_draw_only_changes(bool on) {
    impl_->draw_only_changes = on;
    impl_->shown_valid = false;
}

bool Director::draws_only_changes() const { return impl_->draw_only_changes; }

std::uint64_t Director::frames_presented() const { return impl_->presented; }

std::uint64_t Director::frames_presented_in_part() const { return impl_->presented_in_part; }

// Clears input time left from an earlier measurement, which would otherwise be charged to the
// first frame of the new one.
void Director::set_frame_stats(FrameStats* stats) {
    impl_->frame_stats = stats;
    impl_->input_ms = 0.0;
}

FrameStats* Director::frame_stats() const { return impl_->frame_stats; }

std::size_t Director::pending_timers() const { return impl_->scheduler.pending(); }

void Director::set_draw_every_frame(bool on) { impl_->draw_every_frame = on; }

bool Director::draws_every_frame() const { return impl_->draw_every_frame; }

// The frame count is fixed before the loop: at 1/60 s, 0.05 s gives 3 frames and 0.005 s gives
// none (0.3 rounds to 0). A callback that changes the interval does not change the count, and
// turns taken while the loop is stopped are used up without effect.
void Director::advance(double seconds) {
    if (!(seconds > 0.0)) return;
    const auto frames = static_cast<long long>(std::llround(seconds / impl_->interval));
    for (long long i = 0; i < frames; ++i) step_frame();
}

double Director::elapsed() const { return impl_->elapsed; }
std::uint64_t Director::frame_count() const { return impl_->frames; }

void Director::stop_animation() { impl_->animating = false; }
void Director::start_animation() { impl_->animating = true; }
bool Director::is_animating() const { return impl_->animating; }

void Director::set_display_stats(bool on) { impl_->stats = on; }
bool Director::display_stats() const { return impl_->stats; }

EventDispatcher& Director::event_dispatcher() { return impl_->dispatcher; }

void Director::dispatch_touch(TouchPhase phase, int id, Vec2 design_point) {
    impl_->input_since_frame = true;
    if (phase == TouchPhase::Began) ++impl_->fingers_down;
    if ((phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) && impl_->fingers_down > 0)
        --impl_->fingers_down;
    const bool timed = impl_->frame_stats != nullptr;
    const StatsClock::time_point start = timed ? StatsClock::now() : StatsClock::time_point{};
    {
        // The inner block ends the scope before the clock is read again, so work set off by its
        // end is timed too.
        detail::CallbackScope scope;
        impl_->dispatcher.dispatch_touch(impl_->running.get(), phase, id, design_point);
    }
    if (timed) impl_->input_ms += ms_between(start, StatsClock::now());
}

void Director::dispatch_key(KeyCode key, bool pressed) {
    impl_->input_since_frame = true;
    const bool timed = impl_->frame_stats != nullptr;
    const StatsClock::time_point start = timed ? StatsClock::now() : StatsClock::time_point{};
    {
        detail::CallbackScope scope;
        impl_->dispatcher.dispatch_key(impl_->running.get(), key, pressed);
    }
    if (timed) impl_->input_ms += ms_between(start, StatsClock::now());
}

View* Director::view() const { return impl_->view.get(); }

void Director::set_view(std::unique_ptr<View> view) {
    impl_->view = std::move(view);
    impl_->shown_valid = false;
    apply_design_size();
}

void Director::set_design_size(Size size) {
    impl_->design_size = size;
    apply_design_size();
}

// Called by both setters, so the view and the design size can arrive in either order. A view that
// already has a design resolution keeps it, and a size with a zero or negative side is not handed
// on.
void Director::apply_design_size() {
    View* v = impl_->view.get();
    const Size s = impl_->design_size;
    if (v != nullptr && !v->has_design_resolution() && s.width > 0 && s.height > 0)
        v->set_design_resolution(s.width, s.height, ResolutionPolicy::ExactFit);
}

Size Director::win_size() const {
    if (impl_->view) return impl_->view->design_size();
    return impl_->design_size;
}

Renderer* Director::renderer() const { return impl_->view ? impl_->view->renderer() : nullptr; }

// An empty function is dropped. When nothing is busy the flush follows at once, so fn may have run
// before defer() returns.
void Director::defer(std::function<void()> fn) {
    Impl& d = *impl_;
    if (!fn) return;
    d.deferred.push_back(std::move(fn));
    if (!d.busy()) d.flush();
}

}  // namespace engine
