// The desktop window under a real window manager (openbox on a private
// Xvfb), as a player's desktop has one: a place that holds over restarts
// although the manager draws a frame around the window, maximised coming
// back maximised with the normal size kept, the click that focuses the
// window acting, and the window's class and launch answer that docks and
// launchers read. The same restarts on the bare server too.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "WindowFixtures.h"
#include "XProbe.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "platform/desktop/WindowState.h"
#include "platform/desktop/WindowView.h"
#include "platform/shell/SdlInput.h"
#include "tests/support/EngineHarness.h"

using desktop::WindowState;
using desktop::WindowView;

namespace {

using namespace window_fixtures;

// The game's window is looked up in the window manager's list by this exact title.
constexpr const char* kTitle = "Lumetta Glow-Up";

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};
// SDL reports the area inside the frame, so under a window manager x and y lie past the frame's
// corner by its left and top borders.
Place inside(SDL_Window* w) {
    Place p;
    SDL_GetWindowPosition(w, &p.x, &p.y);
    SDL_GetWindowSize(w, &p.w, &p.h);
    return p;
}
bool maximised(SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0; }
// The frame's borders once the window manager has said them.
bool framed(SDL_Window* w, int& top, int& left) {
    // A top border of 0 counts as no frame yet, so that pump_until goes on waiting.
    return SDL_GetWindowBordersSize(w, &top, &left, nullptr, nullptr) == 0 && top > 0;
}

// The window view itself, in this process, under openbox.
using ManagedWindow = WindowOnServer<true>;

// With borders of, say, 1 on the left and 20 on top, the inside stands at 302,242 while state()
// must still say 301,222. If the inside's corner were remembered, the window would move by the
// borders at every restart.
TEST_F(ManagedWindow, ThePlaceIsTheFramesCornerAndAWindowOpenedThereComesBackThere) {
    const WindowState st = window_at(301, 222, 480, 640);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto v = WindowView::create("lumetta_glowup", st);
        ASSERT_NE(v, nullptr);
        int top = 0, left = 0;
        ASSERT_TRUE(pump_until([&] { return framed(v->window(), top, left); }))
            << "openbox draws a frame";
        ASSERT_TRUE(pump_until([&] {
            const Place p = inside(v->window());
            return p.x == 301 + left && p.y == 222 + top;
        })) << "the frame's corner, not the inside's, is where it was asked for: inside at "
            << inside(v->window()).x << "," << inside(v->window()).y;
        EXPECT_EQ(v->state(), st) << "what is remembered is what was asked for";
    }
}

// Takes one window through maximised, fullscreen and back, then opens a second one from the state
// remembered while the first was maximised. The normal 480 x 640 at 100,80 has to survive each
// step, or the final restore would have no size and place to go back to.
TEST_F(ManagedWindow, AMaximisedWindowComesBackMaximisedAndKeepsItsNormalSizeAndPlace) {
    const WindowState normal = window_at(100, 80, 480, 640);
    WindowState remembered;
    {
        auto v = WindowView::create("lumetta_glowup", normal);
        ASSERT_NE(v, nullptr);
        int top = 0, left = 0;
        ASSERT_TRUE(pump_until([&] { return framed(v->window(), top, left); }));
        // As a double click on the title bar: the window manager grows it.
        SDL_MaximizeWindow(v->window());
        // The flag and the new size need not arrive together, so both are waited for before the
        // state is read.
        ASSERT_TRUE(pump_until(
            [&] { return maximised(v->window()) && inside(v->window()).w == kScreenW; }));
        remembered = v->state();
        EXPECT_TRUE(remembered.maximised);
        EXPECT_FALSE(remembered.fullscreen);
        WindowState want = normal;
        want.maximised = true;
        EXPECT_EQ(remembered, want) << "the normal size and place, not the maximised ones";

        // Fullscreen and back: maximised again, as it was.
        v->set_fullscreen(true);
        // The height is the telling side: a maximised window already has the full width of 1280,
        // but its title bar keeps the inside lower than 1024.
        ASSERT_TRUE(
            pump_until([&] { return v->fullscreen() && inside(v->window()).h == kScreenH; }));
        WindowState full = v->state();
        EXPECT_TRUE(full.fullscreen);
        // With this one flag cleared, the comparison shows that maximised, size and place were
        // kept during fullscreen.
        full.fullscreen = false;
        EXPECT_EQ(full, want);
        v->set_fullscreen(false);
        ASSERT_TRUE(pump_until([&] {
            return !v->fullscreen() && maximised(v->window()) && inside(v->window()).w == kScreenW;
        }));
        EXPECT_EQ(v->state(), want);
    }

    // The first window was destroyed at the end of the block, so only the remembered state links
    // the two.
    auto v = WindowView::create("lumetta_glowup", remembered);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(pump_until([&] {
        return maximised(v->window()) && inside(v->window()).w == kScreenW &&
               inside(v->window()).h > 640;
    })) << "starts maximised";
    EXPECT_EQ(v->state(), remembered);
    // Restored, it takes the normal size and place it had before.
    SDL_RestoreWindow(v->window());
    int top = 0, left = 0;
    // The place is checked by the inside again, so the borders are added to 100,80.
    ASSERT_TRUE(pump_until([&] {
        const Place p = inside(v->window());
        return !maximised(v->window()) && framed(v->window(), top, left) && p.w == 480 &&
               p.h == 640 && p.x == 100 + left && p.y == 80 + top;
    })) << inside(v->window()).x
        << "," << inside(v->window()).y << " " << inside(v->window()).w << "x"
        << inside(v->window()).h;
    EXPECT_EQ(v->state(), normal);
}

// A child taps the game while another window has the focus: the tap that
// brings the game forward is a tap too.
TEST_F(ManagedWindow, TheClickThatFocusesTheWindowActs) {
    testing_support::XProbe x(server->display());
    ASSERT_TRUE(x.connected());
    // Checked before any window is made, since without XTest no click can be sent.
    if (!x.can_click()) GTEST_SKIP() << "no XTest to click with";
    auto v = WindowView::create("lumetta_glowup", window_at(40, 40, 480, 640));
    ASSERT_NE(v, nullptr);
    v->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    // This window belongs to the same SDL as the game's, so SDL_GetKeyboardFocus can name it. It
    // starts at x = 700, clear of the game's, which ends near 520, so it cannot cover the point
    // that is clicked.
    SDL_Window* other = SDL_CreateWindow("another program", 700, 100, 300, 300, 0);
    ASSERT_NE(other, nullptr);
    shell::SdlInput input({{}, {}, {}, {}, {}});
    // The request is repeated in each round, because the window manager may not list the window
    // yet in the first ones.
    ASSERT_TRUE(pump_until([&] {
        const auto id = x.client_named("another program");
        if (id) x.activate(*id);
        return SDL_GetKeyboardFocus() == other;
    })) << "the other window has the focus";

    int presses = 0;
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        // The first tap uses the focus given above; the later ones must take it away from the game
        // again.
        if (tap > 0) {
            const auto id = x.client_named("another program");
            ASSERT_TRUE(id.has_value());
            x.activate(*id);
            ASSERT_TRUE(pump_until([&] { return SDL_GetKeyboardFocus() == other; }));
        }
        const Place p = inside(v->window());
        // The click takes root coordinates, as SDL's window position does; the centre lies 240,320
        // from the inside's corner.
        ASSERT_TRUE(x.click(p.x + p.w / 2, p.y + p.h / 2));
        bool pressed = false;
        // Waiting until the touch has ended keeps one tap's release from running into the next.
        // The result is not used, because the checks below tell which part failed.
        pump_until(
            [&] { return pressed && SDL_GetKeyboardFocus() == v->window() && !input.touching(); },
            [&](const SDL_Event& e) {
                if (e.type == SDL_MOUSEBUTTONDOWN &&
                    e.button.windowID == SDL_GetWindowID(v->window())) {
                    pressed = true;
                }
                // Input gets every event, not just the press counted here, so that it sees the
                // release as well.
                input.handle(e, *v);
            });
        EXPECT_EQ(SDL_GetKeyboardFocus(), v->window()) << "the click focused the game";
        EXPECT_TRUE(pressed) << "and the game took it as a touch";
        presses += pressed ? 1 : 0;
    }
    EXPECT_EQ(presses, 3);
    SDL_DestroyWindow(other);
}

// The place holds over three restarts, with and without a window manager.
class Restarts : public ::testing::TestWithParam<bool>, public XServer, public GameProcess {
protected:
    // The server is started for each test and not once for the suite, because the parameter
    // decides whether openbox runs on it.
    void SetUp() override {
        start(GetParam());
        if (const std::string why = missing(GetParam()); !why.empty()) GTEST_SKIP() << why;
        make_dir("lumetta-wm", true);
    }
    // Runs after a skipped SetUp too: the server is still stopped, and with no folder made
    // remove_dir does nothing.
    void TearDown() override {
        remove_dir();
        stop();
    }
};

TEST_P(Restarts, ThePlaceHoldsOverThreeRestarts) {
    WindowState st = window_at(301, 222, 480, 640);
    // The state is saved before the first run, so that run already has a place to restore.
    ASSERT_TRUE(st.save(state_file()));
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(play("--seconds 0.3"), 0) << err();
        // Compared with the first state each time, so a shift of one pixel a run cannot pass as
        // unchanged.
        EXPECT_EQ(WindowState::load(state_file()), st);
    }
}

// False gives the bare server and true the one with openbox, and the test names say which.
INSTANTIATE_TEST_SUITE_P(Desktops, Restarts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("UnderOpenbox")
                                                : std::string("OnABareServer");
                         });

// The server and openbox serve the whole suite, but each test gets a new folder, so no saved state
// passes from one test to the next.
class ManagedGame : public ::testing::Test, public XServer, public GameProcess {
protected:
    static void SetUpTestSuite() { start(true); }
    static void TearDownTestSuite() { stop(); }
    void SetUp() override {
        if (const std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
        make_dir("lumetta-wm", true);
    }
    void TearDown() override { remove_dir(); }
};

TEST_F(ManagedGame, AGameQuitMaximisedStartsMaximised) {
    WindowState st = window_at(30, 40, 450, 600);
    // The size stays the normal 450 x 600 beside the flag, and both must come back from the file
    // after the run.
    st.maximised = true;
    ASSERT_TRUE(st.save(state_file()));
    ASSERT_EQ(play("--seconds 0.5 --screenshot '" + dir + "/shot.png'"), 0) << err();
    const engine::Image shot = engine::Image::load_file(dir + "/shot.png");
    EXPECT_EQ(shot.width, kScreenW) << "maximised across the screen";
    // The title bar takes part of the 1024 rows, so the height has only a lower bound, well above
    // the normal 600.
    EXPECT_GT(shot.height, 900);
    EXPECT_EQ(WindowState::load(state_file()), st) << "still maximised, the normal size kept";
}

// What docks and launchers read: the window's class names the menu entry
// (its StartupWMClass), and the launch id the menu gave is answered.
TEST_F(ManagedGame, TheWindowsClassIsTheMenuEntrysAndTheLaunchIsAnswered) {
    std::string entry;
    ASSERT_TRUE(engine::FileUtils::read_file(
        LUMETTA_SOURCE_DIR "/platform/desktop/dist/com.lumetta.glowup.desktop", entry));
    // The leading newline ties the match to the start of a line, so a longer key that ends the
    // same way is not taken.
    const std::string key = "\nStartupWMClass=";
    const auto at = entry.find(key);
    ASSERT_NE(at, std::string::npos) << "the menu entry names the window's class";
    // The key is 16 characters long: if it is found at 0 and the value is "abc", the next newline
    // is at 19 and the length is 19 - 0 - 16 = 3.
    const std::string wm_class =
        entry.substr(at + key.size(), entry.find('\n', at + key.size()) - at - key.size());

    testing_support::XProbe x(server->display());
    ASSERT_TRUE(x.connected());
    // Has to come before the game starts, as messages sent earlier would not be received.
    x.listen_for_startup_messages();
    const std::string id = "lumetta-test-launch-42_TIME0";
    // play blocks until the game quits, while the window's properties can only be read as long as
    // the window lives, so the game runs on a thread of its own.
    std::thread game([&] { play("--seconds 2", "DESKTOP_STARTUP_ID=" + id); });
    std::optional<unsigned long> window;
    std::vector<std::string> messages;
    // Ends as soon as both the window and a message are there, or after 500 rounds of at least 10
    // ms each.
    for (int i = 0; i < 500 && (!window || messages.empty()); ++i) {
        if (!window) window = x.client_named(kTitle);
        messages = x.startup_messages();
        SDL_Delay(10);
    }
    std::vector<std::string> classes;
    std::string startup_id;
    if (window) {
        classes = x.wm_class(*window);
        startup_id = x.text_property(*window, "_NET_STARTUP_ID");
    }
    // Joined before the first assertion that can leave the test: destroying a thread that is still
    // joinable ends the whole process. The game's error output is complete by then, too.
    game.join();
    ASSERT_TRUE(window.has_value()) << "the game's window under openbox\n" << err();
    // The instance and the class are both expected to be the menu entry's name.
    EXPECT_EQ(classes, (std::vector<std::string>{wm_class, wm_class}));
    EXPECT_EQ(startup_id, id) << "the window carries the launch id";
    // Exactly one message, so an answer sent twice fails as well.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "remove: ID=" + id) << "the launch is over once the window is there";
}

}  // namespace
