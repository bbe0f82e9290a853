#pragma once
// What every platform's frame loop shares around the director: the game
// sent to the background and brought back, the frames of game time due by
// the clock (absolute deadlines, see FramePacer), and the picture shown
// after them. A platform maps its own events and surfaces onto it: the
// desktop window and the headless player (platform/desktop), the browser
// page (platform/web).

#include <functional>

#include "platform/shell/FramePacer.h"

namespace engine {
class Application;
}

namespace shell {

class FrameLoop {
public:
    struct Hooks {
        /// After every frame of game time (the desktop opens its sound
        /// device once the first frame is on screen).
        std::function<void()> after_step;
        /// Around the game's own background and foreground handling (the
        /// page's sound, a script's notes).
        std::function<void()> entered_background;
        std::function<void()> entered_foreground;
    };
    /// Drives `app` (not owned; it must outlive the loop) with `pacer`.
    FrameLoop(engine::Application& app, FramePacer pacer, Hooks hooks = {});

    // ---- background and foreground ----------------------------------------
    /// The game leaves the screen: the application stops its frame loop, and
    /// the settings written behind reach the disk before this returns.
    void enter_background();
    /// The game comes back: the clock starts afresh (no time away is owed).
    void enter_foreground();
    bool in_background() const { return background_; }

    // ---- frames ------------------------------------------------------------
    /// Whether game time runs (not in the background, not stopped by the game).
    bool animating() const;
    /// One frame of game time.
    void step();
    /// Real time: runs the frames due at `now` (seconds on the platform's
    /// monotonic clock), none while game time stands; returns how many.
    int run_due(double now);
    /// When the next frame is due (seconds on the same clock).
    double next_deadline() const { return pacer_.next_deadline(); }
    /// Waits for the next frame's deadline on the monotonic clock (frames
    /// owed after a stall come at once, a few of them; the first frame after
    /// a pause comes at once too).
    void wait_for_frame();
    /// Draws the current frame now, paused or not (the window was exposed,
    /// resized or moved to another display).
    void redraw();
    FramePacer& pacer() { return pacer_; }

private:
    engine::Application& app_;
    FramePacer pacer_;
    Hooks hooks_;
    bool background_ = false;
    int owed_ = 0;  // frames already due, run without waiting
};

}  // namespace shell
