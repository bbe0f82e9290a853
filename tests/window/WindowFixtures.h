#pragma once
// What the window tests share: the private X server each test process
// starts (bare, or with openbox managing its windows), SDL's video on it, a
// wait for the server and SDL to settle, and the real game run from the
// command line on that display.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "XvfbServer.h"
#include "platform/desktop/WindowState.h"
#include "tests/support/EngineHarness.h"

namespace window_fixtures {

constexpr int kScreenW = 1280, kScreenH = 1024;

// Mesa's GL driver, unloaded when SDL quits, leaves allocations that
// LeakSanitizer can no longer name, so under the sanitizers the windows draw
// through SDL's software path (no GL at all); the other runs use GL.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Lets the X server, the window manager and SDL settle until `done` holds
// (at most `max_ms`); each event goes to `on_event` when given.
bool pump_until(const std::function<bool()>& done,
                const std::function<void(const SDL_Event&)>& on_event = {}, int max_ms = 5000);

// The X window of an SDL window; 0 when it is none.
unsigned long x11_window(SDL_Window* window);

// A normal window's state: its place (`x`, `y`) and its size.
desktop::WindowState window_at(int x, int y, int width, int height);

// One server per test process; `managed` puts openbox on it.
class XServer {
public:
    static inline testing_support::XvfbServer* server = nullptr;
    static inline bool manager = false;

    static void start(bool managed);
    static void stop();
    // Why the test cannot run, or "".
    static std::string missing(bool managed);
};

// A test of a window in this process: SDL's video on the private server,
// openbox managing it when `kManaged`. Skips without Xvfb (or openbox).
template <bool kManaged>
class WindowOnServer : public ::testing::Test, public XServer {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = true}};
    bool video = false;

    static void SetUpTestSuite() { start(kManaged); }
    static void TearDownTestSuite() { stop(); }
    void SetUp() override {
        if (const std::string why = missing(kManaged); !why.empty()) GTEST_SKIP() << why;
        ::setenv("DISPLAY", server->display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        video = true;
    }
    void TearDown() override {
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The real game, windowed on the private display, from the command line,
// with a folder of its own for its data and its error output.
class GameProcess {
protected:
    std::string dir;
    // A new folder named after `prefix`; with its data folder made already
    // when `with_data_dir`, else the game makes that itself.
    void make_dir(const std::string& prefix, bool with_data_dir);
    void remove_dir();
    // SDL chooses its video driver itself, as for a player.
    std::string command(const std::string& args, const std::string& env = "") const;
    // The game's exit code, -1 when it did not exit.
    int play(const std::string& args, const std::string& env = "") const;
    std::string err() const;
    std::string state_file() const;
};

}  // namespace window_fixtures
