/*
 * Paces the game's steps against a clock and passes background and foreground changes to the
 * application and the host's hooks. A host can block in wait_for_frame() before each step, or call
 * run_due() with the time and have the due steps run for it. Both draw on the same pacer.
 */
#include "platform/shell/FrameLoop.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/View.h"

namespace shell {

FrameLoop::FrameLoop(engine::Application& app, FramePacer pacer, Hooks hooks)
    : app_(app), pacer_(pacer), hooks_(std::move(hooks)) {}

void FrameLoop::enter_background() {
    background_ = true;
    app_.did_enter_background();
    // Whatever the game showed as saved is on disk before it leaves the
    // screen (the system may end it there without a word).
    engine::SettingsStore::finish_writes();
    if (hooks_.entered_background) hooks_.entered_background();
}

void FrameLoop::enter_foreground() {
    background_ = false;
    app_.will_enter_foreground();
    // Frames owed from before the break are dropped, so the game does not rush through them on
    // return.
    pacer_.pause();
    owed_ = 0;
    if (hooks_.entered_foreground) hooks_.entered_foreground();
}

bool FrameLoop::animating() const { return engine::Director::instance().is_animating(); }

void FrameLoop::step() {
    engine::Director::instance().step_frame();
    if (hooks_.after_step) hooks_.after_step();
}

// Returns once per frame to be stepped. If three are due at once, this call returns with owed_ at
// 2 and the next two return without sleeping.
void FrameLoop::wait_for_frame() {
    if (owed_ > 0) {
        --owed_;
        return;
    }
    double now = monotonic_seconds();
    if (!pacer_.started()) {
        pacer_.restart(now);
        return;
    }
    int due = 0;
    // The clock is read again after each sleep, because waking up does not prove that a frame is
    // due.
    while ((due = pacer_.take_due(now)) == 0) {
        sleep_until(pacer_.next_deadline());
        now = monotonic_seconds();
    }
    owed_ = due - 1;
}

// Draws without stepping. The present() call matters for a view that holds a finished frame back
// until told to show it.
void FrameLoop::redraw() {
    auto& director = engine::Director::instance();
    director.draw_frame();
    if (director.view() != nullptr) director.view()->present();
}

// Returns the number of steps run. While nothing animates the pacer is paused, so idle time does
// not build up as due frames.
int FrameLoop::run_due(double now) {
    if (!animating()) {
        pacer_.pause();
        owed_ = 0;
        return 0;
    }
    const int due = pacer_.take_due(now);
    for (int i = 0; i < due; ++i) step();
    return due;
}

}  // namespace shell
