#pragma once
// The launcher's startup notification (X11): a menu that starts the game
// with DESKTOP_STARTUP_ID shows a busy cursor or a spinner until the game's
// window says it is there. Kept apart from the rest of the player, whose
// headers do not mix with X11's.

struct SDL_Window;

namespace desktop {

class StartupNotice {
public:
    /// Puts the launch id on `window`, which must not be shown yet (none
    /// without DESKTOP_STARTUP_ID, or off X11). The variable is cleared: what
    /// the game starts later is no part of this launch.
    explicit StartupNotice(SDL_Window* window);
    /// The window is on screen: tells the launcher the launch is over.
    void complete();
    ~StartupNotice() { complete(); }
    StartupNotice(const StartupNotice&) = delete;
    StartupNotice& operator=(const StartupNotice&) = delete;

private:
    void* display_ = nullptr;   // SnDisplay
    void* launchee_ = nullptr;  // SnLauncheeContext
};

}  // namespace desktop
