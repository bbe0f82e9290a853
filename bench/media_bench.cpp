// Media layer speed: a frame of a full-screen background and 100 sprites,
// headless and in a GL window (each against the same picture drawn with
// plain SDL calls), 500 particles updated and drawn, and a 768 x 1024 PNG
// decoded cold and cached. The GL pair needs a display with GL (run under
// xvfb-run without one); without it they are skipped.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

// Builds opaque or see-through test pixels in RGBA order, four bytes each, with no padding between
// rows; draw_with_plain_sdl relies on that when it gives the row size. Both sides of each
// comparison take their pixels from here, so they draw the same content.
engine::Image gradient(int w, int h, std::uint8_t alpha) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // The division rounds down, so the ramp starts at 0 and stops just short of 255: at w
            // = 768 the last column gives 767 * 255 / 768 = 254.
            p[0] = std::uint8_t(x * 255 / w);
            p[1] = std::uint8_t(y * 255 / h);
            p[2] = std::uint8_t((x ^ y) & 255);
            p[3] = alpha;
        }
    }
    return img;
}

// Lays indices 0 to 99 out as ten columns 75 apart and ten rows 100 apart: i = 37 is column 7, row
// 3, so (565, 360). Sprites of 64 x 64 centred on these points neither overlap nor leave the 768 x
// 1024 picture, which keeps the number of pixels drawn the same for each renderer.
engine::Vec2 sprite_position(int i) {
    return {float(40 + (i % 10) * 75), float(60 + (i / 10) * 100)};
}

// Times whole director frames. The director and the texture cache are emptied first so that
// nothing from an earlier benchmark is drawn or reused, and the view has the same size as the
// surface in BM_DirectSdl100Sprites.
void BM_Frame100Sprites(benchmark::State& state) {
    auto& d = engine::Director::instance();
    d.reset();
    engine::TextureCache::instance().clear();
    d.set_view(engine::HeadlessView::create("bench", 768, 1024));
    auto bg = engine::TextureCache::instance().add_texture("bench-bg", gradient(768, 1024, 255));
    auto item = engine::TextureCache::instance().add_texture("bench-item", gradient(64, 64, 200));
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto back = engine::Sprite::create_with_texture(bg);
    back->set_position(384, 512);
    layer->add(std::move(back), -1);
    for (int i = 0; i < 100; ++i) {
        auto s = engine::Sprite::create_with_texture(item);
        s->set_position(sprite_position(i));
        layer->add(std::move(s));
    }
    scene->add(std::move(layer));
    d.run_with_scene(std::move(scene));
    d.step_frame();  // textures uploaded
    for (auto _ : state) d.step_frame();
    state.counters["draw_calls"] = d.renderer()->draw_calls();
    d.reset();
}
BENCHMARK(BM_Frame100Sprites)->Unit(benchmark::kMillisecond);

// The same picture with plain SDL calls on `r`, a frame each iteration:
// the reference our renderer is measured against.
void draw_with_plain_sdl(benchmark::State& state, SDL_Renderer* r) {
    // Images and textures are made before the loop, so an iteration times only clearing, copying
    // and presenting.
    const engine::Image bg_img = gradient(768, 1024, 255), item_img = gradient(64, 64, 200);
    SDL_Texture* bg =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 768, 1024);
    // The last argument is the bytes in one row, 768 * 4 = 3072, and must match the unpadded rows
    // of gradient.
    SDL_UpdateTexture(bg, nullptr, bg_img.pixels.data(), 768 * 4);
    SDL_Texture* item =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(item, nullptr, item_img.pixels.data(), 64 * 4);
    // The items have alpha 200, so each of their pixels is mixed with the background at about 78
    // percent; without blending the work would be cheaper and the picture different.
    SDL_SetTextureBlendMode(bg, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(item, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, bg, nullptr, nullptr);
        for (int i = 0; i < 100; ++i) {
            const engine::Vec2 p = sprite_position(i);
            // sprite_position gives a centre with y counted upwards, while SDL wants the top left
            // corner with y counted downwards. Sprite 0 at (40, 60) therefore lands at x = 8, y =
            // 1024 - 60 - 32 = 932.
            const SDL_FRect dst{p.x - 32, 1024 - p.y - 32, 64, 64};
            SDL_RenderCopyF(r, item, nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
    // The textures belong to the renderer, which the caller destroys after this returns, so they
    // have to go first.
    SDL_DestroyTexture(bg);
    SDL_DestroyTexture(item);
}

// The same picture with plain SDL calls: the reference for the one above.
void BM_DirectSdl100Sprites(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    draw_with_plain_sdl(state, r);
    benchmark::DoNotOptimize(surface->pixels);
    // The renderer draws into the surface, so it is destroyed before the surface is freed.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DirectSdl100Sprites)->Unit(benchmark::kMillisecond);

// A 768 x 1024 window with SDL's GL renderer, or null when there is none.
struct GlWindow {
    // Both stay null until their step succeeds. Callers test only the renderer, since it can't
    // exist without the window.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    GlWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 768, 1024, SDL_WINDOW_OPENGL);
        // Looks the driver up by name instead of taking SDL's default, which may be another one.
        // The match is exact, so "opengles2" is passed over, and the renderer stays null if no
        // match can be created.
        for (int i = 0; window != nullptr && i < SDL_GetNumRenderDrivers() && renderer == nullptr;
             ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengl") {
                renderer = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED);
            }
        }
        // Turns off waiting for the display's refresh; otherwise a 60 Hz screen could hold each
        // frame to about 16.7 ms whatever the drawing cost. It acts on the current GL context, so
        // it comes after the renderer is created.
        SDL_GL_SetSwapInterval(0);
    }
    ~GlWindow() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The picture of BM_Frame100Sprites through our renderer in a GL window.
void BM_GlWindowFrame100Sprites(benchmark::State& state) {
    GlWindow gl;
    if (gl.renderer == nullptr) {
        state.SkipWithError("no GL renderer (run under xvfb-run)");
        return;
    }
    engine::Director::instance().reset();
    engine::TextureCache::instance().clear();
    {
        // The inner block makes r end before gl, whose destructor destroys the SDL renderer that r
        // draws with.
        engine::SdlRenderer r(gl.renderer, {768.0f, 1024.0f});
        auto bg =
            engine::TextureCache::instance().add_texture("bench-bg", gradient(768, 1024, 255));
        auto item =
            engine::TextureCache::instance().add_texture("bench-item", gradient(64, 64, 200));
        auto scene = engine::Scene::create();
        auto back = engine::Sprite::create_with_texture(bg);
        back->set_position(384, 512);
        scene->add(std::move(back), -1);
        for (int i = 0; i < 100; ++i) {
            auto s = engine::Sprite::create_with_texture(item);
            s->set_position(sprite_position(i));
            scene->add(std::move(s));
        }
        // Draws the scene straight through r, without the director's step_frame. The flush comes
        // before the present so that drawing still held back is part of the frame shown.
        auto frame = [&] {
            r.begin_frame();
            scene->visit(r, engine::Affine::identity());
            r.flush();
            SDL_RenderPresent(gl.renderer);
        };
        frame();  // textures uploaded
        for (auto _ : state) frame();
        state.counters["draw_calls"] = r.draw_calls();
        // The scene and the cached textures are let go while r and the GL renderer still exist.
        scene.reset();
        engine::TextureCache::instance().clear();
    }
}
BENCHMARK(BM_GlWindowFrame100Sprites)->Unit(benchmark::kMillisecond);

// The same picture with plain SDL calls in the same GL window.
void BM_GlWindowDirectSdl100Sprites(benchmark::State& state) {
    GlWindow gl;
    if (gl.renderer == nullptr) {
        state.SkipWithError("no GL renderer (run under xvfb-run)");
        return;
    }
    SDL_Renderer* r = gl.renderer;
    draw_with_plain_sdl(state, r);
}
BENCHMARK(BM_GlWindowDirectSdl100Sprites)->Unit(benchmark::kMillisecond);

engine::ParticleConfig five_hundred() {
    engine::ParticleConfig c;
    c.max_particles = 500;
    c.life = 2.0f;
    // One step of 1/60 s is due about 1666 particles, over three times the pool.
    c.emission_rate = 100000;  // the pool fills at once
    c.speed = 80;
    c.speed_variance = 40;
    c.angle = 90;
    c.angle_variance = 180;
    c.gravity = {0, -50};
    c.radial_accel = 10;
    c.tangential_accel = 5;
    c.start_size = 12;
    c.finish_size = 2;
    c.start_color = {1, 0.8f, 0.3f, 1};
    c.finish_color = {1, 0.2f, 0.6f, 0};
    return c;
}

// Times the update alone, with no drawing. The step before the loop fills the pool, so the first
// timed step already moves a full load.
void BM_Particles500Update(benchmark::State& state) {
    auto ps = engine::ParticleSystem::create_with_config(five_hundred());
    ps->update(1.0f / 60.0f);
    for (auto _ : state) {
        ps->update(1.0f / 60.0f);
        // Once fewer than 450 of the 500 are alive, the system is restarted and refilled with the
        // clock stopped, so the timed steps keep working on a nearly full pool.
        if (ps->particle_count() < 450) {
            state.PauseTiming();
            ps->reset_system();
            ps->update(1.0f / 60.0f);
            state.ResumeTiming();
        }
    }
    state.counters["particles"] = ps->particle_count();
}
BENCHMARK(BM_Particles500Update)->Unit(benchmark::kMicrosecond);

void BM_Particles500Render(benchmark::State& state) {
    auto view = engine::HeadlessView::create("bench", 768, 1024);
    auto tex = engine::TextureCache::instance().add_texture("bench-spark", gradient(16, 16, 255));
    engine::ParticleConfig c = five_hundred();
    auto ps = engine::ParticleSystem::create_with_config(c);
    ps->set_position(384, 512);
    ps->update(1.0f / 60.0f);
    // Half a second of movement spreads the particles out from the emitter, still well inside
    // their 2 s life. The loop below never updates them, so each iteration draws the same picture.
    for (int i = 0; i < 30; ++i) ps->update(1.0f / 60.0f);
    (void)tex;
    for (auto _ : state) {
        view->begin_frame();
        ps->visit(*view->renderer(), engine::Affine::identity());
        view->end_frame();
    }
    state.counters["draw_calls"] = view->renderer()->draw_calls();
}
BENCHMARK(BM_Particles500Render)->Unit(benchmark::kMillisecond);

std::string png_file() {
    // The static initialiser writes the file on the first call only; later calls in the same
    // process just return the path.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "lumetta-bench-768x1024.png").string();
        gradient(768, 1024, 255).save_png(p);
        return p;
    }();
    return path;
}

void BM_PngDecodeCold(benchmark::State& state) {
    std::string bytes;
    // The file is read before the loop, so disk access isn't timed. Each iteration decodes into a
    // new image and also pays for freeing it.
    engine::FileUtils::read_file(png_file(), bytes);
    for (auto _ : state) {
        engine::Image img = engine::Image::decode(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_PngDecodeCold)->Unit(benchmark::kMillisecond);

void BM_PngCached(benchmark::State& state) {
    const std::filesystem::path p(png_file());
    // The cache is asked for a bare file name, so the folder holding the PNG has to be an asset
    // directory.
    engine::FileUtils::instance().set_asset_dirs({p.parent_path().string()});
    auto& cache = engine::TextureCache::instance();
    cache.clear();
    // This first request, after the clear, bears the loading; the loop then times repeated
    // requests for the same name, including building the name string.
    cache.add_image(p.filename().string());
    for (auto _ : state) benchmark::DoNotOptimize(cache.add_image(p.filename().string()));
}
BENCHMARK(BM_PngCached)->Unit(benchmark::kMicrosecond);

}  // namespace
