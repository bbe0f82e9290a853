// The software renderer's blits against what SDL itself draws for the same
// copy: cut to the screen, stretched ahead, turned by SDL's rotated copy,
// opaque images unblended. Same picture within rounding (a texel edge may
// move by a pixel), and no temporary surface larger than the screen.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

using engine::Color4B;

namespace {

// Draws sprites through the engine and holds the frame read back against one made by direct SDL
// calls on a software surface of the same size. The test images code each texel's position in its
// colour, so a shifted, mirrored or wrongly scaled copy shows as wrong colours. Pictures are
// compared in both directions, so neither may hold something the other lacks. Two further tests
// watch SDL's allocations and the blend mode left on a texture. Design coordinates start at the
// bottom left and SDL's at the top left, so the reference code turns y over with kH - y.
constexpr int kW = 768, kH = 1024;

// Every texel tells where it is: red 4x, green 4y, blue fixed.
engine::Image coded(int w, int h, std::uint8_t alpha) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are packed without gaps at four bytes a texel: in an image 64 wide, texel (2,
            // 1) starts at byte (64 + 2) * 4 = 264.
            std::uint8_t* p = &img.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // Wraps beyond 64 texels, since 64 * 4 = 256 is stored as 0. Colours name a position
            // uniquely only in images up to 64 texels each way; the screen-sized backdrop repeats
            // the pattern and is judged by blue alone.
            p[0] = std::uint8_t(x * 4);
            p[1] = std::uint8_t(y * 4);
            p[2] = 200;
            p[3] = alpha;
        }
    }
    return img;
}

// Within a texel (4 steps of red or green, less when faded) and rounding.
bool close(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx, int by) {
    const Color4B p = a.pixel(ax, ay), q = b.pixel(bx, by);
    // Neighbouring texels differ by 4 and pass, while texels two apart differ by 8 and fail at
    // full opacity. Blue is the same in every texel, so it gets rounding room only. Alpha is not
    // compared.
    return std::abs(p.r - q.r) <= 6 && std::abs(p.g - q.g) <= 6 && std::abs(p.b - q.b) <= 2;
}

// Pixels of `got` that match `want` neither in place nor one pixel away
// (to a texel: SDL's own scalings round texel edges their own ways).
int mismatches(const engine::Image& got, const engine::Image& want) {
    int bad = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            bool ok = false;
            for (int dy = -1; dy <= 1 && !ok; ++dy)
                for (int dx = -1; dx <= 1 && !ok; ++dx) {
                    // Clamping keeps the search inside want at the borders: for x = 0 it looks at
                    // columns 0 and 1 only.
                    const int wx = std::clamp(x + dx, 0, want.width - 1),
                              wy = std::clamp(y + dy, 0, want.height - 1);
                    ok = close(got, x, y, want, wx, wy);
                }
            if (!ok) ++bad;
        }
    }
    return bad;
}

// Blue is 200 in every coded texel and 0 in the black background, so it marks covered pixels even
// where red and green are 0.
int drawn_pixels(const engine::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.pixel(x, y).b > 10 ? 1 : 0;
    return n;
}

// Raw SDL: a black software target and one call, as the renderer used to make it.
struct SdlReference {
    // Members are initialised in the order they are declared, and the renderer below needs this
    // surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = nullptr;
    explicit SdlReference(const engine::Image& img) {
        // Opaque black, the same ground the engine scene gets from its LayerColor.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    img.width, img.height);
        SDL_UpdateTexture(texture, nullptr, img.pixels.data(), img.width * 4);
    }
    ~SdlReference() {
        // The order matters: destroying the renderer frees its textures too, so the texture must
        // go first, and the surface stays until nothing draws to it.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    engine::Image frame() {
        // SDL may queue draw calls, so they are carried out before the pixels are read.
        SDL_RenderFlush(renderer);
        engine::Image img;
        img.width = kW;
        img.height = kH;
        img.pixels.resize(std::size_t(kW) * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), kW * 4);
        return img;
    }
};

class Blits : public ::testing::Test {
protected:
    // The tests read pixels back, so rendering is on; they make their own images, so no art pack
    // is used.
    testing_support::EngineHarness harness{
        {.render = true, .strict_assets = false, .use_art_pack = false}};
    engine::Layer* layer = nullptr;

    void SetUp() override {
        auto s = engine::Scene::create();
        auto l = engine::Layer::create();
        layer = l.get();
        s->add(std::move(l));
        harness.run(std::move(s));
        // Lies below the sprites, which are added without an order of their own, and gives
        // translucent ones a known black to blend with.
        layer->add(engine::LayerColor::create(Color4B{0, 0, 0, 255}), -10);
    }
    // Callers number their keys, so that each case gets a texture of its own from the shared
    // cache. The layer owns the sprite, and the returned pointer is good only until the sprite is
    // removed.
    engine::Sprite* sprite(const std::string& key, const engine::Image& img) {
        auto s = engine::Sprite::create_with_texture(
            engine::TextureCache::instance().add_texture(key, img));
        return layer->add(std::move(s));
    }
    // Runs one harness frame and then reads it, so a sprite has to be fully set up before the
    // call.
    engine::Image frame() {
        harness.frame();
        return engine::Director::instance().view()->read_frame();
    }
};

TEST_F(Blits, CopiesCutToTheScreenShowWhatSdlShowsUncut) {
    struct Case {
        const char* name;
        float scale_x, scale_y, x, y;  // design point of the centre (origin bottom-left)
        bool flip_x, flip_y;
        // Red, green and blue tint the sprite; alpha becomes its opacity and acts on top of the
        // image's own alpha below.
        Color4B tint;
        std::uint8_t alpha;  // of the image
    };
    // The image is 64 by 48, so the first case covers 2560 by 1920 pixels, far past every screen
    // edge, while the last stays inside at 96 by 108.
    const Case cases[] = {
        {"dim backdrop forty times its size",
         40.0f,
         40.0f,
         384.0f,
         512.0f,
         false,
         false,
         {255, 255, 255, 150},
         255},
        {"off the left and top, 2.5 times",
         2.5f,
         2.5f,
         20.0f,
         1000.0f,
         false,
         false,
         {255, 255, 255, 255},
         255},
        {"off the right and bottom, mirrored",
         3.7f,
         5.3f,
         760.0f,
         30.0f,
         true,
         true,
         {255, 255, 255, 255},
         180},
        {"one texel a pixel off the bottom-left, tinted",
         1.0f,
         1.0f,
         10.0f,
         10.0f,
         false,
         false,
         {255, 128, 128, 255},
         255},
        {"shrunk across the left edge",
         0.6f,
         0.45f,
         5.0f,
         500.0f,
         true,
         false,
         {255, 255, 255, 255},
         255},
        {"stretched inside the screen, translucent",
         1.5f,
         2.25f,
         384.0f,
         512.0f,
         false,
         false,
         {255, 255, 255, 200},
         230},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Image img = coded(64, 48, c.alpha);
        layer->remove_all_children();
        // remove_all_children took the black ground away with the previous sprite.
        layer->add(engine::LayerColor::create(Color4B{0, 0, 0, 255}), -10);
        engine::Sprite* s = sprite("coded" + std::to_string(n++), img);
        s->set_position(c.x, c.y);
        s->set_scale(c.scale_x, c.scale_y);
        s->set_flipped_x(c.flip_x);
        s->set_flipped_y(c.flip_y);
        s->set_color({c.tint.r, c.tint.g, c.tint.b});
        s->set_opacity(c.tint.a);
        const engine::Image got = frame();

        // The same copy handed to SDL whole (which cuts the rectangle to whole pixels).
        SdlReference ref(img);
        const float half_w = 32.0f * c.scale_x, half_h = 24.0f * c.scale_y;
        // Turns the centre in design space into SDL's top-left corner. In the second case half_w
        // is 80 and half_h is 60, so the corner is at 20 - 80 = -60 and 1024 - 1000 - 60 = -36,
        // off the screen both ways.
        const SDL_FRect dst{c.x - half_w, float(kH) - c.y - half_h, 2 * half_w, 2 * half_h};
        SDL_SetTextureBlendMode(ref.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(ref.texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(ref.texture, c.tint.a);
        const int flip = (c.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (c.flip_y ? SDL_FLIP_VERTICAL : 0);
        // The angle is zero; this call is used because the plain copy takes no flip argument.
        SDL_RenderCopyExF(ref.renderer, ref.texture, nullptr, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        const engine::Image want = ref.frame();

        // Two black frames would match each other, so the reference must have drawn something.
        EXPECT_GT(drawn_pixels(want), 50);
        EXPECT_EQ(mismatches(got, want), 0);
        EXPECT_EQ(mismatches(want, got), 0);
    }
}

// The largest single block SDL asks for while the renderer draws.
struct AllocationWatch {
    // SDL takes plain function pointers without a user argument, so the record and the saved
    // functions have to be static. Only one watch may exist at a time.
    static inline std::size_t largest = 0;
    static inline SDL_malloc_func real_malloc = nullptr;
    static inline SDL_calloc_func real_calloc = nullptr;
    static inline SDL_realloc_func real_realloc = nullptr;
    static inline SDL_free_func real_free = nullptr;
    static void* on_malloc(size_t n) {
        largest = std::max(largest, n);
        return real_malloc(n);
    }
    static void* on_calloc(size_t k, size_t n) {
        // calloc takes a count and a size, so the block is their product.
        largest = std::max(largest, k * n);
        return real_calloc(k, n);
    }
    static void* on_realloc(void* p, size_t n) {
        largest = std::max(largest, n);
        return real_realloc(p, n);
    }
    AllocationWatch() {
        // The current functions must be saved before the hooks go in, as the hooks forward to
        // them.
        SDL_GetMemoryFunctions(&real_malloc, &real_calloc, &real_realloc, &real_free);
        // Free is passed on unchanged. The hooks return blocks from the original allocator, so
        // memory may be allocated during the watch and freed after it, or the other way round.
        SDL_SetMemoryFunctions(on_malloc, on_calloc, on_realloc, real_free);
        largest = 0;
    }
    ~AllocationWatch() {
        SDL_SetMemoryFunctions(real_malloc, real_calloc, real_realloc, real_free);
    }
};

TEST_F(Blits, ABackdropTenTimesTheScreenNeedsNoSurfaceLargerThanTheScreen) {
    // The photo popup's dim backdrop: a screen-sized image at ten times,
    // faded, first growing then still, mirrored for good measure.
    engine::Sprite* s = sprite("backdrop", coded(kW, kH, 255));
    s->set_position(384, 512);
    s->set_opacity(150);
    s->set_flipped_x(true);
    // Draws once before the watch starts, so creating the screen-sized texture does not count.
    frame();  // uploads
    std::size_t largest = 0;
    {
        AllocationWatch watch;
        for (float scale : {2.0f, 4.0f, 7.0f, 10.0f, 10.0f, 10.0f}) {
            s->set_scale(scale);
            frame();
        }
        largest = AllocationWatch::largest;
    }
    // The limit is one RGBA screen, 768 * 1024 * 4 = 3145728 bytes, plus 4096 to spare. A surface
    // for the whole backdrop at ten times would take a hundred times as much.
    EXPECT_LE(largest, std::size_t(kW) * kH * 4 + 4096);
    // Every pixel of the screen lies under the dimmed backdrop.
    const engine::Image f = engine::Director::instance().view()->read_frame();
    // Opacity 150 turns the image's blue of 200 into 200 * 150 / 255 = 117 over black. A pixel
    // more than 2 away from that counts as uncovered.
    int uncovered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            uncovered += std::abs(f.pixel(x, y).b - 200 * 150 / 255) > 2 ? 1 : 0;
    EXPECT_EQ(uncovered, 0);
}

TEST_F(Blits, TurnedRectanglesShowWhatTrianglesShow) {
    struct Case {
        const char* name;
        float rotation, scale_x, scale_y;
        bool flip_x;
        std::uint8_t opacity;
    };
    const Case cases[] = {
        {"a title turned a little", 7.0f, 1.0f, 1.0f, false, 255},
        {"a tool turned and stretched", 33.0f, 1.8f, 1.2f, false, 255},
        {"mirrored, faded and turned back", -52.0f, 1.5f, 1.5f, true, 160},
        {"a mirror image by a negative scale", 120.0f, -2.0f, 1.0f, false, 255},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Image img = coded(64, 48, 255);
        layer->remove_all_children();
        layer->add(engine::LayerColor::create(Color4B{0, 0, 0, 255}), -10);
        engine::Sprite* s = sprite("turned" + std::to_string(n++), img);
        s->set_position(384, 512);
        s->set_rotation(c.rotation);
        s->set_scale(c.scale_x, c.scale_y);
        s->set_flipped_x(c.flip_x);
        s->set_opacity(c.opacity);
        const engine::Image got = frame();

        // The same quad as two triangles straight to SDL.
        const engine::Affine to_world = s->node_to_world_transform();
        SdlReference ref(img);
        const engine::Vec2 corners[4] = {to_world.apply({0, 0}), to_world.apply({64, 0}),
                                         to_world.apply({64, 48}), to_world.apply({0, 48})};
        const float u0 = c.flip_x ? 1.0f : 0.0f, u1 = c.flip_x ? 0.0f : 1.0f;
        // Matches the corners in order from the bottom left. Texture rows run from the top, so the
        // bottom corners get v = 1.
        const SDL_FPoint uv[4] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = SDL_Vertex{SDL_FPoint{corners[i].x, float(kH) - corners[i].y},
                              SDL_Color{255, 255, 255, c.opacity}, uv[i]};
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureBlendMode(ref.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(ref.renderer, ref.texture, v, 4, idx, 6);
        const engine::Image want = ref.frame();

        // SDL's rotated copy puts the edges on its own pixel grid: a corner
        // may land two pixels off. A wrong turn or mirror misses thousands.
        const int drawn = drawn_pixels(want);
        EXPECT_GT(drawn, 1000);
        // Allows half a percent: the unscaled title covers about 64 * 48 = 3072 pixels, so some 15
        // may differ along its edges.
        EXPECT_LE(mismatches(got, want), drawn / 200);
        EXPECT_LE(mismatches(want, got), drawn / 200);
    }
}

TEST_F(Blits, OpaqueImagesAtFullOpacityAreCopiedWithoutBlending) {
    struct Case {
        const char* name;
        std::uint8_t image_alpha, opacity;
        bool unblended;
    };
    const Case cases[] = {
        {"opaque at full opacity", 255, 255, true},
        {"opaque but faded", 255, 128, false},
        {"one translucent texel", 254, 255, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image img = media_test::solid(32, 32, Color4B{10, 200, 30, 255});
        // The alpha byte of texel 33, which in an image 32 wide is the second texel of the second
        // row. One such texel is enough to make the whole image not opaque.
        img.pixels[4 * 33 + 3] = c.image_alpha;
        engine::Sprite* s = sprite("opaque" + std::to_string(n++), img);
        s->set_position(100, 100);
        s->set_opacity(c.opacity);
        const engine::Image f = frame();
        // Tells about the image alone: it stays true for the faded sprite, which still has to be
        // blended.
        EXPECT_EQ(s->texture()->opaque(), c.image_alpha == 255);
        auto* r = static_cast<engine::SdlRenderer*>(engine::Director::instance().renderer());
        // Starts as invalid, so a failed query cannot pass for SDL_BLENDMODE_NONE.
        SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
        SDL_GetTextureBlendMode(static_cast<SDL_Texture*>(r->sdl_texture_for(*s->texture())),
                                &mode);
        EXPECT_EQ(mode == SDL_BLENDMODE_NONE, c.unblended);
        // Either way the picture is the image over black.
        const Color4B p = media_test::at_design(f, 100, 100);
        // At opacity 128 the green is 200 * 128 / 255 = 100. The translucent texel lies near a
        // corner, away from the centre sampled here.
        EXPECT_NEAR(p.g, 200 * c.opacity / 255, 2);
        // The next case draws at the same place and must not land on top of this sprite.
        s->remove_from_parent();
    }
    // New pixels are looked at again.
    std::shared_ptr<engine::Texture> t = engine::TextureCache::instance().add_texture(
        "changing", media_test::solid(4, 4, {1, 2, 3, 255}));
    EXPECT_TRUE(t->opaque());
    // Size and colour stay the same and only alpha changes, so an answer kept from the first image
    // would show here.
    t->set_image(media_test::solid(4, 4, {1, 2, 3, 100}));
    EXPECT_FALSE(t->opaque());
}

}  // namespace
