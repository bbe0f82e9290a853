#include "platform/shell/FrameLoop.h"

#include "engine/Application.h"
#include "engine/Director.h"

namespace shell {

FrameLoop::FrameLoop(engine::Application& app, FramePacer pacer, Hooks hooks)
    : app_(app), pacer_(pacer), hooks_(std::move(hooks)) {}

void FrameLoop::enter_background() {
    background_ = true;
    app_.did_enter_background();
    if (hooks_.entered_background) hooks_.entered_background();
}

void FrameLoop::enter_foreground() {
    background_ = false;
    app_.will_enter_foreground();
    pacer_.pause();
    if (hooks_.entered_foreground) hooks_.entered_foreground();
}

bool FrameLoop::animating() const { return engine::Director::instance().is_animating(); }

void FrameLoop::step() {
    engine::Director::instance().step_frame();
    if (hooks_.after_step) hooks_.after_step();
}

int FrameLoop::run_due(double now) {
    if (!animating()) {
        pacer_.pause();
        return 0;
    }
    const int due = pacer_.take_due(now);
    for (int i = 0; i < due; ++i) step();
    return due;
}

}  // namespace shell
