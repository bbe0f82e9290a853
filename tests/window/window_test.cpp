// The desktop window on a real X server (a private Xvfb): the 3:4 letterbox
// in any shape and in fullscreen, F11 and Alt+Enter, the icon and cursor,
// and the real game remembering its window between runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "WindowFixtures.h"
#include "XProbe.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "platform/desktop/WindowState.h"
#include "platform/desktop/WindowView.h"
#include "platform/shell/SdlInput.h"
#include "tests/support/EngineHarness.h"

using desktop::WindowState;
using desktop::WindowView;

namespace {

using namespace window_fixtures;

struct Rgba {
    unsigned r, g, b, a;
};

Rgba pixel(const engine::Image& img, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
}
bool black(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool white(Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; }

class WindowTest : public WindowOnServer<false> {
protected:
    // Lets the X server and SDL settle until `done` holds (at most 3 s).
    static bool pump_until(const std::function<bool()>& done, shell::SdlInput* input = nullptr,
                           engine::View* view = nullptr) {
        return window_fixtures::pump_until(
            done,
            [&](const SDL_Event& e) {
                if (input != nullptr && view != nullptr) input->handle(e, *view);
            },
            3000);
    }
    static bool frame_is(const WindowView& v, int w, int h) {
        const engine::Size s = v.frame_size();
        return int(s.width) == w && int(s.height) == h;
    }
    // One frame of the design space painted white; the window as the player sees it.
    static engine::Image white_frame(WindowView& v) {
        v.set_keep_frames(true);
        v.begin_frame();
        v.renderer()->fill_quad({768.0f, 1024.0f}, engine::Affine::identity(),
                                {255, 255, 255, 255});
        v.end_frame();
        return v.read_frame();
    }
    static void expect_letterboxed(const engine::Image& img, const engine::Rect& vp) {
        const int x0 = int(vp.origin.x), y0 = int(vp.origin.y);
        const int x1 = x0 + int(vp.size.width) - 1, y1 = y0 + int(vp.size.height) - 1;
        EXPECT_TRUE(white(pixel(img, x0, y0)));
        EXPECT_TRUE(white(pixel(img, x1, y1)));
        EXPECT_TRUE(white(pixel(img, (x0 + x1) / 2, (y0 + y1) / 2)));
        if (x0 > 0) {
            EXPECT_TRUE(black(pixel(img, x0 - 1, (y0 + y1) / 2))) << "left bar";
        }
        if (x1 + 1 < img.width) {
            EXPECT_TRUE(black(pixel(img, x1 + 1, (y0 + y1) / 2))) << "right bar";
        }
        if (y0 > 0) {
            EXPECT_TRUE(black(pixel(img, (x0 + x1) / 2, y0 - 1))) << "top bar";
        }
        if (y1 + 1 < img.height) {
            EXPECT_TRUE(black(pixel(img, (x0 + x1) / 2, y1 + 1))) << "bottom bar";
        }
    }
};

TEST_F(WindowTest, EveryShapeOfTheWindowShowsTheWholeDesignSpaceInThreeByFour) {
    WindowState st = window_at(10, 10, 600, 600);
    auto v = WindowView::create("lumetta_glowup", st);
    ASSERT_NE(v, nullptr);
    v->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    struct Case {
        int w, h;
        engine::Rect vp;
    };
    const Case cases[] = {
        {600, 600, {75, 0, 450, 600}},   // square: bars at the sides
        {450, 900, {0, 150, 450, 600}},  // tall: bars above and below
        {576, 768, {0, 0, 576, 768}},    // the game's own shape: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SDL_SetWindowSize(v->window(), c.w, c.h);
        ASSERT_TRUE(pump_until([&] { return frame_is(*v, c.w, c.h); }));
        const engine::Rect vp = v->viewport();
        EXPECT_EQ(vp.origin.x, c.vp.origin.x);
        EXPECT_EQ(vp.origin.y, c.vp.origin.y);
        EXPECT_EQ(vp.size.width, c.vp.size.width);
        EXPECT_EQ(vp.size.height, c.vp.size.height);
        const engine::Image img = white_frame(*v);
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        expect_letterboxed(img, vp);
        // The corners of the game are the corners of the design space.
        const engine::Vec2 top_left = v->to_design({vp.origin.x, vp.origin.y});
        const engine::Vec2 bottom_right =
            v->to_design({vp.origin.x + vp.size.width, vp.origin.y + vp.size.height});
        EXPECT_NEAR(top_left.x, 0.0f, 1e-3f);
        EXPECT_NEAR(top_left.y, 1024.0f, 1e-3f);
        EXPECT_NEAR(bottom_right.x, 768.0f, 1e-3f);
        EXPECT_NEAR(bottom_right.y, 0.0f, 1e-3f);
    }
}

// A bare X server has no window manager to grow a fullscreen window: SDL
// takes it as fullscreen, but a GL drawable keeps the old size. SDL's
// software renderer draws at the size SDL gives the window, so the frame
// read back is the fullscreen one a window manager would show.
TEST_F(WindowTest, F11AndAltEnterGoFullscreenLetterboxedAndBackToTheWindowsSizeAndPlace) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    WindowState st = window_at(100, 80, 480, 640);
    auto v = WindowView::create("lumetta_glowup", st);
    ASSERT_NE(v, nullptr);
    v->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    shell::SdlInput input({{}, {}, {}, [&] { v->toggle_fullscreen(); }, {}});
    ASSERT_TRUE(pump_until([&] { return frame_is(*v, 480, 640); }));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    input.handle(key, *v);
    ASSERT_TRUE(pump_until([&] { return v->fullscreen() && frame_is(*v, kScreenW, kScreenH); },
                           &input, v.get()));
    const engine::Image img = white_frame(*v);
    ASSERT_EQ(img.width, kScreenW);
    expect_letterboxed(img, {256, 0, 768, 1024});
    const WindowState full = v->state();
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.width, 480) << "the windowed size is what is remembered";
    EXPECT_EQ(full.height, 640);
    EXPECT_EQ(full.x, 100);
    EXPECT_EQ(full.y, 80);

    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    input.handle(key, *v);
    ASSERT_TRUE(
        pump_until([&] { return !v->fullscreen() && frame_is(*v, 480, 640); }, &input, v.get()));
    int x = 0, y = 0;
    SDL_GetWindowPosition(v->window(), &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 80);
    EXPECT_FALSE(v->state().fullscreen);
}

// A window shows a frame only when it changed; an expose or a resize
// draws it again at once, even with the game paused in the background.
TEST_F(WindowTest, UnchangedFramesAreNotPresentedAndAnExposeOrAResizeIs) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    WindowState st = window_at(50, 50, 480, 640);
    auto owned = WindowView::create("lumetta_glowup", st);
    ASSERT_NE(owned, nullptr);
    WindowView* v = owned.get();
    auto& d = engine::Director::instance();
    d.set_view(std::move(owned));
    v->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    d.set_draw_only_changes(true);
    auto scene = engine::Scene::create();
    scene->add(engine::LayerColor::create({200, 40, 40, 255}));
    d.run_with_scene(std::move(scene));
    int redraws = 0;
    shell::SdlInput input({{}, {}, {}, {}, [&] {
                               ++redraws;
                               d.draw_frame();
                           }});
    ASSERT_TRUE(pump_until([&] { return frame_is(*v, 480, 640); }, &input, v));
    d.step_frame();
    int waited = 0;
    pump_until([&] { return ++waited > 20; }, &input, v);  // the window's first events pass
    const auto presented = d.frames_presented();
    for (int i = 0; i < 30; ++i) d.step_frame();
    EXPECT_EQ(d.frames_presented(), presented) << "nothing changed";

    // Paused, as in the background: hidden and shown again, the window is
    // exposed and drawn at once.
    d.stop_animation();
    redraws = 0;
    SDL_HideWindow(v->window());
    waited = 0;
    pump_until([&] { return ++waited > 20; }, &input, v);
    SDL_ShowWindow(v->window());
    ASSERT_TRUE(pump_until([&] { return redraws > 0; }, &input, v)) << "no expose came";
    EXPECT_GT(d.frames_presented(), presented);

    // A resize draws at once, at the new size.
    const auto before_resize = d.frames_presented();
    redraws = 0;
    SDL_SetWindowSize(v->window(), 600, 600);
    ASSERT_TRUE(pump_until([&] { return frame_is(*v, 600, 600) && redraws > 0; }, &input, v));
    EXPECT_GT(d.frames_presented(), before_resize);
    v->set_keep_frames(true);
    d.draw_frame();
    const engine::Image img = v->read_frame();
    ASSERT_EQ(img.width, 600);
    EXPECT_TRUE(black(pixel(img, 10, 300))) << "a bar beside the game";
    const Rgba middle = pixel(img, 300, 300);
    EXPECT_EQ(middle.r, 200u) << "the game centred, drawn at the new size";
    d.start_animation();
    d.reset();
}

// A frame changed in part is shown in part, and what the X server then
// shows is the frame as drawn, bars and all: two partial frames drawn before
// one present (the window presents on the beat) included, in a window whose
// game is off its corner (bars left and right).
TEST_F(WindowTest, AFrameChangedInPartIsShownOnScreenAsItWasDrawn) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    auto owned = WindowView::create("lumetta_glowup", window_at(50, 50, 600, 600));
    ASSERT_NE(owned, nullptr);
    WindowView* v = owned.get();
    auto& d = engine::Director::instance();
    d.set_view(std::move(owned));
    v->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    v->set_keep_frames(true);
    d.set_draw_only_changes(true);
    auto scene = engine::Scene::create();
    scene->add(engine::LayerColor::create({200, 40, 40, 255}));
    engine::Node* square = scene->add(engine::LayerColor::create({40, 200, 40, 255}, 120, 120));
    square->set_position(100, 100);
    d.run_with_scene(std::move(scene));
    ASSERT_TRUE(pump_until([&] { return frame_is(*v, 600, 600); }));
    int waited = 0;
    pump_until([&] { return ++waited > 20; });  // the window's first events pass
    const unsigned long id = x11_window(v->window());
    ASSERT_NE(id, 0u);
    testing_support::XProbe x(server->display());
    ASSERT_TRUE(x.connected());
    auto on_screen_as_drawn = [&](const char* when) {
        const engine::Image drawn = v->read_frame();
        ASSERT_EQ(drawn.width, 600) << when;
        const std::vector<unsigned char> shown = x.pixels(id, 600, 600);
        ASSERT_EQ(shown.size(), drawn.pixels.size()) << when;
        int wrong = 0, first = -1;
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            if (shown[i] != drawn.pixels[i] || shown[i + 1] != drawn.pixels[i + 1] ||
                shown[i + 2] != drawn.pixels[i + 2]) {
                if (wrong++ == 0) first = int(i / 4);
            }
        }
        EXPECT_EQ(wrong, 0) << when << ": first at (" << first % 600 << ", " << first / 600 << ")";
    };

    d.draw_frame();
    on_screen_as_drawn("a whole frame");
    const auto in_part = d.frames_presented_in_part();
    square->set_position(500, 700);
    ASSERT_TRUE(d.draw_changed_frame());
    EXPECT_EQ(d.frames_presented_in_part(), in_part + 1) << "drawn in part";
    on_screen_as_drawn("a frame drawn in part");

    v->set_present_on_call(true);
    square->set_position(300, 300);
    ASSERT_TRUE(d.draw_changed_frame());
    square->set_position(600, 100);
    ASSERT_TRUE(d.draw_changed_frame());
    EXPECT_EQ(d.frames_presented_in_part(), in_part + 3);
    v->present();
    on_screen_as_drawn("two frames drawn in part, then shown");
    v->set_present_on_call(false);
    d.reset();
}

std::string run_tool(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

TEST_F(WindowTest, TheWindowCarriesTheGameIconAndANormalCursor) {
    auto v = WindowView::create("lumetta_glowup");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->has_icon());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_NE(SDL_GetCursor(), nullptr);
    if (std::string(LUMETTA_XPROP).empty()) GTEST_SKIP() << "no xprop to read the icon back";
    int waited = 0;
    pump_until([&] { return ++waited > 20; });  // a moment for the window to reach the server
    const std::string icon = run_tool("DISPLAY=" + server->display() + " '" + LUMETTA_XPROP +
                                      "' -name 'Lumetta Glow-Up' _NET_WM_ICON 2>&1 | head -c 200");
    EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon;
}

// The real game, windowed on the private display, from the command line.
class WindowedGame : public WindowTest, public GameProcess {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        make_dir("lumetta-window", false);
    }
    void TearDown() override {
        remove_dir();
        WindowTest::TearDown();
    }
    // Half a second of the game, and its screenshot as `shot` in the folder.
    int play_for_a_shot(const std::string& shot, const std::string& env = "") const {
        return play("--seconds 0.5 --screenshot '" + dir + "/" + shot + "'", env);
    }
};

TEST_F(WindowedGame, RemembersItsWindowsSizePlaceAndFullscreenBetweenRuns) {
    ASSERT_EQ(play_for_a_shot("first.png"), 0) << err();
    EXPECT_EQ(engine::Image::load_file(dir + "/first.png").width, 576);
    WindowState first = WindowState::load(state_file());
    EXPECT_EQ(first.width, 576);
    EXPECT_EQ(first.height, 768);
    EXPECT_TRUE(first.x.has_value());
    EXPECT_FALSE(first.fullscreen);
    // The game's own settings store holds nothing of the window.
    std::string settings;
    engine::FileUtils::read_file(dir + "/data/settings.txt", settings);
    EXPECT_EQ(settings.find("width"), std::string::npos) << settings;

    WindowState st = window_at(30, 40, 450, 800);
    ASSERT_TRUE(st.save(state_file()));
    ASSERT_EQ(play_for_a_shot("second.png"), 0) << err();
    const engine::Image second = engine::Image::load_file(dir + "/second.png");
    ASSERT_EQ(second.width, 450);
    ASSERT_EQ(second.height, 800);
    EXPECT_TRUE(black(pixel(second, 225, 50))) << "a bar above the game";
    EXPECT_FALSE(black(pixel(second, 225, 400))) << "the game in the middle";
    EXPECT_EQ(WindowState::load(state_file()), st);

    st.fullscreen = true;
    ASSERT_TRUE(st.save(state_file()));
    // Software rendering: see the fullscreen test above.
    ASSERT_EQ(play_for_a_shot("third.png", "SDL_RENDER_DRIVER=software"), 0) << err();
    const engine::Image third = engine::Image::load_file(dir + "/third.png");
    ASSERT_EQ(third.width, kScreenW);
    ASSERT_EQ(third.height, kScreenH);
    EXPECT_TRUE(black(pixel(third, 100, 512))) << "a bar beside the game";
    EXPECT_FALSE(black(pixel(third, 640, 512)));
    EXPECT_EQ(WindowState::load(state_file()), st) << "the windowed size survives a fullscreen run";
}

}  // namespace
