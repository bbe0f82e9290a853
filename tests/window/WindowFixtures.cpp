/*
 * Starts and stops the X server a test process uses, pumps SDL's events until a condition holds,
 * and runs the game through the shell on that server. XServer keeps the server and the window
 * manager's result in static members, so start has to come before missing and before any game
 * command, which reads the server's display name. GameProcess works in one temporary folder: the
 * command sends the game's data, error output and leak suppressions there, and err and state_file
 * look there afterwards.
 */
#include "WindowFixtures.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"

// After the tests' own headers: X11's macros do not mix with them.
#include <SDL_syswm.h>

// SDL keeps a D-Bus connection it never frees (SDL 2.26).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace fs = std::filesystem;

namespace window_fixtures {

unsigned long x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it is set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool pump_until(const std::function<bool()>& done,
                const std::function<void(const SDL_Event&)>& on_event, int max_ms) {
    // The default 5000 gives 500 rounds of 10 ms; below 10 there are no rounds and only the last
    // check is made.
    for (int i = 0; i < max_ms / 10; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) {
            if (on_event) on_event(e);
        }
        if (done()) return true;
        SDL_Delay(10);
    }
    return done();
}

desktop::WindowState window_at(int x, int y, int width, int height) {
    desktop::WindowState st;
    st.x = x;
    st.y = y;
    st.width = width;
    st.height = height;
    return st;
}

void XServer::start(bool managed) {
    server = new testing_support::XvfbServer(LUMETTA_XVFB, kScreenW, kScreenH);
    manager = managed && server->running() && server->start_window_manager(LUMETTA_OPENBOX);
    if (kSanitized) {
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }
}

void XServer::stop() {
    delete server;
    server = nullptr;
}

std::string XServer::missing(bool managed) {
    if (!server->running()) return server->error();
    if (managed && !manager) return server->error();
    return "";
}

void GameProcess::make_dir(const std::string& prefix, bool with_data_dir) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the real name over the X's in place. On failure dir stays empty, and
    // remove_dir then deletes nothing.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    if (with_data_dir) fs::create_directories(dir + "/data");
    std::ofstream(dir + "/lsan.supp") << "leak:libdbus-1.so\n";
}

void GameProcess::remove_dir() {
    if (!dir.empty()) fs::remove_all(dir);
}

std::string GameProcess::command(const std::string& args, const std::string& env) const {
    // Each run opens err.txt afresh, so err() gives the last run's output only.
    return "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u SDL_VIDEO_X11_WMCLASS DISPLAY=" +
           XServer::server->display() + " " + env + " LSAN_OPTIONS=suppressions='" + dir +
           "/lsan.supp' SDL_AUDIODRIVER=dummy '" + LUMETTA_GLOWUP_EXE + "' --assets '" +
           testing_support::art_pack_dir() + "' --data-dir '" + dir + "/data' " + args + " 2> '" +
           dir + "/err.txt'";
}

int GameProcess::play(const std::string& args, const std::string& env) const {
    return testing_support::run_shell(command(args, env));
}

std::string GameProcess::err() const {
    std::string s;
    engine::FileUtils::read_file(dir + "/err.txt", s);
    return s;
}

std::string GameProcess::state_file() const {
    return dir + "/data/" + desktop::WindowState::kFileName;
}

}  // namespace window_fixtures
