/*
 * Puts the launch id from the environment on the X11 window through libsn, then reports the launch
 * complete once the window is up. Both library handles are kept as untyped pointers between the
 * two steps; where the constructor returns early they stay null and complete() has nothing to do.
 */
#include "platform/desktop/StartupNotice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef LUMETTA_HAVE_STARTUP_NOTIFICATION
// The library's interface has not changed since 2011; its header still asks
// to be told that it may.
#define SN_API_NOT_YET_FROZEN 1
#include <libsn/sn.h>
#endif

#include <cstdlib>

namespace desktop {

StartupNotice::StartupNotice(SDL_Window* window) {
#if defined(LUMETTA_HAVE_STARTUP_NOTIFICATION) && defined(SDL_VIDEO_DRIVER_X11)
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (id == nullptr || *id == '\0') return;
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller was built with, so it
    // has to be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    Display* x = info.info.x11.display;
    SnDisplay* display = sn_display_new(x, nullptr, nullptr);
    if (display == nullptr) return;
    SnLauncheeContext* launchee =
        sn_launchee_context_new_from_environment(display, DefaultScreen(x));
    if (launchee != nullptr) sn_launchee_context_setup_window(launchee, info.info.x11.window);
    // Stored even when no launchee could be made: complete() tests the two handles separately and
    // still releases the display.
    display_ = display;
    launchee_ = launchee;
    ::unsetenv("DESKTOP_STARTUP_ID");
#else
    (void)window;
#endif
}

void StartupNotice::complete() {
#ifdef LUMETTA_HAVE_STARTUP_NOTIFICATION
    if (launchee_ != nullptr) {
        sn_launchee_context_complete(static_cast<SnLauncheeContext*>(launchee_));
        sn_launchee_context_unref(static_cast<SnLauncheeContext*>(launchee_));
        // Cleared so that the destructor's call after an explicit complete() does nothing.
        launchee_ = nullptr;
    }
    if (display_ != nullptr) {
        auto* display = static_cast<SnDisplay*>(display_);
        // Xlib buffers its requests; the flush sends the message out now instead of with some
        // later X call.
        XFlush(static_cast<Display*>(sn_display_get_x_display(display)));
        sn_display_unref(display);
        display_ = nullptr;
    }
#endif
}

}  // namespace desktop
