// The window's renderer: which one the player takes, and how it filters on
// a GL renderer (where the machine has one).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Geometry.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "platform/desktop/RendererChoice.h"

namespace {

// Checks which SDL renderer a window gets and which scale mode a texture is drawn with. The first
// test feeds renderer strings straight to the classifier. The fixture tests then set the
// environment variable and the requested name, create a renderer for a hidden window and read back
// its name. The last test works without the fixture: it looks for a GL driver itself, skips when
// there is none, and draws one texture at several sizes and angles. The environment, the request
// and SDL's hints are shared by the whole process, so the fixture puts them back after each test.
TEST(DesktopRenderer, SoftwareRasterisersAreToldApartFromGpus) {
    struct Case {
        const char* gl_renderer;
        bool software;
    };
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                         Case{"Mesa DRI swrast", true}, Case{"Software Rasterizer", true},
                         Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                         Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
                         Case{"AMD Radeon RX 580 (radeonsi)", false}, Case{"", false}}) {
        EXPECT_EQ(desktop::is_software_rasterizer(c.gl_renderer), c.software) << c.gl_renderer;
    }
}

// A hidden window on whatever video driver the run has (SDL's dummy one in CI).
class WindowRenderer : public ::testing::Test {
protected:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string saved_env;
    bool had_env = false;

    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once a test calls setenv or unsetenv.
        if (const char* env = std::getenv("SDL_RENDER_DRIVER")) {
            had_env = true;
            saved_env = env;
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("renderer test", 0, 0, 96, 128, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, so either pointer can still be
        // null. The renderer goes before the window it draws to.
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The request is held outside the fixture and would otherwise carry over into the next
        // test.
        desktop::set_requested_renderer("");
        if (had_env)
            setenv("SDL_RENDER_DRIVER", saved_env.c_str(), 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    std::string name() const {
        SDL_RendererInfo info{};
        return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "";
    }
};

TEST_F(WindowRenderer, TheEnvironmentWinsThenTheRequest) {
    // Asked for on the command line.
    unsetenv("SDL_RENDER_DRIVER");
    desktop::set_requested_renderer("software");
    renderer = desktop::create_window_renderer(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_EQ(name(), "software");
    // The software renderer shows its frames straight, not through a GL texture.
    ASSERT_NE(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
    // The window must give up its first renderer before a second can be made for it. The create
    // call below overwrites the stale pointer, with null if it fails, so TearDown does not destroy
    // it twice.
    SDL_DestroyRenderer(renderer);

    // SDL_RENDER_DRIVER overrides what the command line asked for.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The request differs from the environment here, so the name "software" can only come from the
    // variable.
    desktop::set_requested_renderer("opengl");
    renderer = desktop::create_window_renderer(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_EQ(name(), "software");
}

TEST_F(WindowRenderer, ByItselfThePlayerNeverDrawsOnASoftwareRasterisersGl) {
    unsetenv("SDL_RENDER_DRIVER");
    renderer = desktop::create_window_renderer(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const std::string chosen = name();
    // A prefix match, so "opengles2" counts as well as "opengl".
    if (chosen.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        // glGetString is looked up through SDL, so the test needs no GL library of its own. It
        // needs the context that the renderer has just made.
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        ASSERT_NE(get, nullptr);
        const unsigned char* gl = get(0x1F01);  // GL_RENDERER
        ASSERT_NE(gl, nullptr);
        EXPECT_FALSE(desktop::is_software_rasterizer(reinterpret_cast<const char*>(gl))) << gl;
    } else if (desktop::has_no_gpu_device()) {
        EXPECT_EQ(chosen, "software");
    }
}

// On a GL renderer: the nearest texel for a copy at one texel a pixel,
// linear filtering once it is scaled or turned.
TEST(GlRendererFilter, NearestAtOneTexelAPixelLinearOtherwise) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_Window* window =
        SDL_CreateWindow("gl test", 0, 0, 96, 128, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = nullptr;
    if (window != nullptr) {
        for (int i = 0; i < SDL_GetNumRenderDrivers() && sdl == nullptr; ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 &&
                std::string(info.name).rfind("opengl", 0) == 0) {
                sdl = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED);
            }
        }
    }
    if (sdl == nullptr) {
        // GTEST_SKIP returns from the test at once, so the window and the video subsystem are
        // released first.
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL renderer on this video driver";
    }
    {
        // The inner block ends the wrapper and the texture before the SDL renderer they use is
        // destroyed.
        engine::SdlRenderer r(sdl, {96.0f, 128.0f});
        engine::Image img;
        img.width = 8;
        img.height = 8;
        img.pixels.assign(8 * 8 * 4, 255);
        engine::Texture tex("filter", img);
        auto mode_after = [&](engine::Size size, const engine::Affine& to_world) {
            r.begin_frame();
            r.draw_textured_quad(tex, {0, 0, 8, 8}, size, to_world, {255, 255, 255, 255},
                                 engine::BlendMode::Blend, false, false);
            r.flush();
            // Starts as a mode that no check expects, so a failed query cannot pass for nearest or
            // linear.
            SDL_ScaleMode mode = SDL_ScaleModeBest;
            SDL_GetTextureScaleMode(static_cast<SDL_Texture*>(r.sdl_texture_for(tex)), &mode);
            return mode;
        };
        EXPECT_EQ(mode_after({8, 8}, engine::Affine::translation(10, 10)), SDL_ScaleModeNearest);
        // Stretched on one axis only: 8 texels over 16 pixels across, still 8 over 8 down.
        EXPECT_EQ(mode_after({16, 8}, engine::Affine::translation(10, 10)), SDL_ScaleModeLinear);
        // The same texture again, to show that the linear mode of the draw before does not stick.
        EXPECT_EQ(mode_after({8, 8}, engine::Affine::translation(10, 10)), SDL_ScaleModeNearest);
        EXPECT_EQ(mode_after({8, 8}, engine::Affine::rotation_cw(-30.0f)), SDL_ScaleModeLinear);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
