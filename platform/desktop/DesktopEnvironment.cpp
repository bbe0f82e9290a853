/*
 * Rewrites the process environment in place, so that code calling getenv later finds a usable
 * value, a computed default or nothing.
 */
#include "platform/desktop/DesktopEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace desktop {

namespace {

bool unset_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr || *v == '\0';
}

}  // namespace

void prepare_environment() {
    // Variables naming one folder: it must be absolute.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const char* v = std::getenv(name);
        // An empty value fails this test too, as its first character is the terminating NUL: ""
        // and "cache" are removed, "/home/a/.cache" stays.
        if (v != nullptr && v[0] != '/') ::unsetenv(name);
    }
    // Lists of folders: empty is unset.
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        if (const char* v = std::getenv(name); v != nullptr && *v == '\0') ::unsetenv(name);
    }
    if (unset_or_empty("HOME")) {
        // getpwuid gives null when the user has no entry; HOME is then removed rather than left
        // empty.
        if (const passwd* pw = ::getpwuid(::getuid());
            pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
            ::setenv("HOME", pw->pw_dir, 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
        if (unset_or_empty(name)) ::setenv(name, kAppId, 1);
    }
}

}  // namespace desktop
