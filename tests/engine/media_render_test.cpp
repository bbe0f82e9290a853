// Pixels of small scenes drawn headless by the software renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

using engine::Color4B;
using media_test::at_design;
using media_test::solid;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Every test starts from a scene holding one layer with an opaque black backdrop. Tests add
// sprites to that layer, call frame() to draw, then sample the returned image in design
// coordinates, whose origin is bottom-left.
class MediaRender : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = true, .strict_assets = false, .use_art_pack = false}};
    // Both pointers are borrowed: SetUp takes them before ownership moves on, the layer to the
    // scene and the scene to the harness. They are valid only while that scene lives.
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;

    void SetUp() override {
        auto s = engine::Scene::create();
        auto l = engine::Layer::create();
        layer = l.get();
        s->add(std::move(l));
        scene = s.get();
        harness.run(std::move(s));
        // At z -10 the backdrop stays under sprites a test moves to z -1. It also costs a draw
        // call, which the batching test counts.
        layer->add(engine::LayerColor::create(kBlack), -10);
    }
    std::shared_ptr<engine::Texture> texture(const std::string& key, int w, int h, Color4B c) {
        return engine::TextureCache::instance().add_texture(key, solid(w, h, c));
    }
    // The layer owns the sprite; the returned pointer lets a test go on changing it between
    // frames.
    engine::Sprite* sprite(std::shared_ptr<engine::Texture> t, float x, float y, int z = 0) {
        auto s = engine::Sprite::create_with_texture(t);
        s->set_position(x, y);
        return layer->add(std::move(s), z);
    }
    // Each call runs another game frame before reading the pixels, so take one image and sample it
    // several times unless something has changed in between.
    engine::Image frame() {
        harness.frame();
        return engine::Director::instance().view()->read_frame();
    }
};

// Alpha is not compared, so a test that cares about it has to check it separately.
void expect_color_at(int line, Color4B got, Color4B want, int tolerance = 2) {
    SCOPED_TRACE("checked at line " + std::to_string(line));
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}
// A macro, because __LINE__ has to expand where the check is written; inside the function it would
// give the same line for every failure.
#define expect_color(...) expect_color_at(__LINE__, __VA_ARGS__)

TEST_F(MediaRender, HeadlessViewIsTheDesignSizeAndOpaque) {
    const engine::Image f = frame();
    ASSERT_EQ(f.width, 768);
    ASSERT_EQ(f.height, 1024);
    expect_color(at_design(f, 10, 10), kBlack);
    EXPECT_EQ(at_design(f, 10, 10).a, 255);
}

TEST_F(MediaRender, ZOrderThenInsertionOrderDecideWhatIsOnTop) {
    auto red = texture("red", 100, 100, kRed);
    auto blue = texture("blue", 100, 100, kBlue);
    sprite(red, 200, 200, 1);  // added first but higher z: on top
    sprite(blue, 200, 200, 0);
    sprite(blue, 500, 500, 0);  // equal z: the later one is on top
    sprite(red, 500, 500, 0);
    const engine::Image f = frame();
    expect_color(at_design(f, 200, 200), kRed);
    expect_color(at_design(f, 500, 500), kRed);
    // Relies on back() being the red sprite added last at (500, 500), not the one with the highest
    // z, which is the red at (200, 200).
    layer->children().back()->set_local_z_order(-1);  // red under blue now
    expect_color(at_design(frame(), 500, 500), kBlue);
}

TEST_F(MediaRender, OpacityBlendsOverWhatIsBelow) {
    // White at opacity 128 over black gives 255 * 128 / 255 = 128 in each channel. The sprite at
    // opacity 0 must leave the backdrop untouched.
    sprite(texture("white", 100, 100, kWhite), 300, 300)->set_opacity(128);
    sprite(texture("white", 100, 100, kWhite), 500, 300)->set_opacity(0);
    const engine::Image f = frame();
    const Color4B half = at_design(f, 300, 300);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_NEAR(half.g, 128, 3);
    expect_color(at_design(f, 500, 300), kBlack);
}

TEST_F(MediaRender, AnchorPlacesTheImageAroundItsPosition) {
    engine::Sprite* s = sprite(texture("red", 100, 50, kRed), 100, 100);
    // The 100 x 50 image now covers x 100..200 and y 100..150; the samples lie two points inside
    // and outside those edges.
    s->set_anchor_point({0.0f, 0.0f});  // bottom-left corner at the position
    engine::Image f = frame();
    expect_color(at_design(f, 102, 102), kRed);
    expect_color(at_design(f, 198, 148), kRed);
    expect_color(at_design(f, 98, 120), kBlack);
    expect_color(at_design(f, 150, 152), kBlack);
    // The same image now covers x 0..100 and y 50..100, so (98, 98) is inside and (102, 98) is
    // just past its right edge.
    s->set_anchor_point({1.0f, 1.0f});  // top-right corner at the position
    f = frame();
    expect_color(at_design(f, 98, 98), kRed);
    expect_color(at_design(f, 2, 52), kRed);
    expect_color(at_design(f, 102, 98), kBlack);
    expect_color(at_design(f, 50, 48), kBlack);
}

TEST_F(MediaRender, RotationIsClockwiseAndScaleStretches) {
    // A 200 x 20 bar with its right half blue: after 90 degrees clockwise the
    // blue half points down.
    engine::Image img = solid(200, 20, kRed);
    // Pixels are four bytes each in rows of 200. Clearing red and filling blue recolours x
    // 100..199, leaving green and alpha as they were.
    for (int y = 0; y < 20; ++y) {
        for (int x = 100; x < 200; ++x) {
            std::uint8_t* p = &img.pixels[(std::size_t(y) * 200 + std::size_t(x)) * 4];
            p[0] = 0;
            p[2] = 255;
        }
    }
    engine::Sprite* bar =
        sprite(engine::TextureCache::instance().add_texture("bar", img), 384, 512);
    bar->set_rotation(90.0f);
    engine::Image f = frame();
    // Turned about its centre, the bar covers x 374..394 and y 412..612. Design y grows upwards,
    // so 512 - 60 is the lower half; 384 + 60 was on the bar before the turn and is now off it.
    expect_color(at_design(f, 384, 512 - 60), kBlue);
    expect_color(at_design(f, 384, 512 + 60), kRed);
    expect_color(at_design(f, 384 + 60, 512), kBlack);
    bar->set_rotation(0.0f);
    // Height 20 becomes 60, so the bar reaches 30 points either side of y 512: an offset of 25
    // hits it, which it would not unscaled, and 35 misses.
    bar->set_scale(1.0f, 3.0f);  // 200 x 60
    f = frame();
    expect_color(at_design(f, 384 - 60, 512 + 25), kRed);
    expect_color(at_design(f, 384 + 60, 512 - 25), kBlue);
    expect_color(at_design(f, 384, 512 + 35), kBlack);
}

TEST_F(MediaRender, ColourLayerFillsItsRectangle) {
    // The position is the layer's lower-left corner, so it covers x 50..250 and y 60..160.
    auto l = engine::LayerColor::create(Color4B{0, 255, 0, 255}, 200, 100);
    l->set_position(50, 60);
    layer->add(std::move(l));
    const engine::Image f = frame();
    expect_color(at_design(f, 55, 65), Color4B{0, 255, 0, 255});
    expect_color(at_design(f, 245, 155), Color4B{0, 255, 0, 255});
    expect_color(at_design(f, 255, 65), kBlack);
    expect_color(at_design(f, 55, 165), kBlack);
}

TEST_F(MediaRender, ReplacedPixelsAreUploadedAgain) {
    auto t = texture("changing", 64, 64, kRed);
    sprite(t, 384, 512);
    // This frame has to be drawn before the pixels change: without an earlier upload of the red
    // image, the blue check would pass even if nothing were uploaded again.
    expect_color(at_design(frame(), 384, 512), kRed);
    t->set_image(solid(64, 64, kBlue));
    expect_color(at_design(frame(), 384, 512), kBlue);
}

TEST_F(MediaRender, SpritesSharingATextureTakeOneDrawCall) {
    auto t = texture("shared", 16, 16, kRed);
    for (int i = 0; i < 100; ++i) sprite(t, float(20 + (i % 10) * 70), float(20 + (i / 10) * 90));
    frame();
    // The black background and the hundred sprites.
    EXPECT_EQ(engine::Director::instance().renderer()->draw_calls(), 2);
    // Alternating textures break the batch.
    auto other = texture("other", 16, 16, kBlue);
    // Higher z values force the order backdrop, hundred shared sprites, other, shared again. The
    // last sprite cannot join the first batch, hence four calls.
    sprite(other, 700, 1000, 1);
    sprite(t, 700, 1000, 2);
    frame();
    EXPECT_EQ(engine::Director::instance().renderer()->draw_calls(), 4);
}

TEST(MediaView, ExactFitStretchesEachAxisAndConvertsTouchesBack) {
    testing_support::EngineHarness harness(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    auto view = engine::HeadlessView::create("narrow", 384, 768);  // x half, y three quarters
    ASSERT_NE(view, nullptr);
    // Taken before the move below, since the director owns the view from then on.
    engine::HeadlessView* raw = view.get();
    engine::Director::instance().set_view(std::move(view));
    auto scene = engine::Scene::create();
    auto l = engine::LayerColor::create(kBlack);
    auto red = engine::Sprite::create_with_texture(
        engine::TextureCache::instance().add_texture("red", solid(100, 100, kRed)));
    red->set_anchor_point({0, 0});
    red->set_position(100, 100);  // design 100..200 -> pixels x 50..100, y from the bottom 75..150
    l->add(std::move(red));
    scene->add(std::move(l));
    harness.run(std::move(scene));
    harness.frame();
    const engine::Image f = raw->read_frame();
    ASSERT_EQ(f.width, 384);
    ASSERT_EQ(f.height, 768);
    // Image rows count from the top, so 768 - 77 is 77 pixels above the bottom, just inside the
    // square's lower edge at 75. The two black samples lie two pixels beyond its right edge at 100
    // and its top edge at 150.
    expect_color(f.pixel(52, 768 - 77), kRed);
    expect_color(f.pixel(98, 768 - 148), kRed);
    expect_color(f.pixel(102, 768 - 100), kBlack);
    expect_color(f.pixel(75, 768 - 152), kBlack);

    // Window pixels (origin top-left) back to design points (origin bottom-left).
    const engine::Vec2 top_left = raw->to_design({0, 0});
    EXPECT_FLOAT_EQ(top_left.x, 0.0f);
    EXPECT_FLOAT_EQ(top_left.y, 1024.0f);
    const engine::Vec2 bottom_right = raw->to_design({384, 768});
    EXPECT_FLOAT_EQ(bottom_right.x, 768.0f);
    EXPECT_FLOAT_EQ(bottom_right.y, 0.0f);
    // x is 75 / 0.5 = 150; y is 112.5 pixels above the bottom, and 112.5 / 0.75 = 150. Unequal
    // factors show up a swapped axis.
    const engine::Vec2 p = raw->to_design({75, 768 - 112.5f});
    EXPECT_FLOAT_EQ(p.x, 150.0f);
    EXPECT_FLOAT_EQ(p.y, 150.0f);
    const engine::Vec2 back = raw->to_window(p);
    EXPECT_FLOAT_EQ(back.x, 75.0f);
    EXPECT_FLOAT_EQ(back.y, 768 - 112.5f);
}

TEST(MediaView, NoViewWithoutAFactoryAndAnInstalledOneWins) {
    std::vector<std::string> errors;
    engine::log::set_sink([&errors](engine::LogLevel l, std::string_view line) {
        if (l == engine::LogLevel::Error) errors.emplace_back(line);
    });
    engine::View::set_factory(nullptr);
    EXPECT_EQ(engine::View::create("plain"), nullptr);  // the engine makes up no screen of its own
    // The sink holds a reference to the local errors, so it is removed before the assertion below
    // can leave the test early.
    engine::log::set_sink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no view factory"), std::string::npos);
    int made = 0;
    engine::View::set_factory([&made](const std::string& name) -> std::unique_ptr<engine::View> {
        ++made;
        return engine::HeadlessView::create(name, 100, 200);
    });
    auto w = engine::View::create("custom");
    // The factory captures made by reference and is shared by later tests, so it is cleared before
    // any assertion can return.
    engine::View::set_factory(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(w->name(), "custom");
    EXPECT_EQ(w->frame_size(), (engine::Size{100, 200}));
}

TEST(MediaView, TexturesOutliveTheirRendererSafely) {
    // A texture drawn by a renderer that goes away first, then destroyed.
    auto tex = std::make_unique<engine::Texture>("t", solid(8, 8, kRed));
    {
        auto view = engine::HeadlessView::create("short", 64, 64);
        ASSERT_NE(view, nullptr);
        auto* r = static_cast<engine::SdlRenderer*>(view->renderer());
        view->begin_frame();
        // 96 x 128 design points: 8 x 8 pixels of the small view.
        r->draw_textured_quad(*tex, {0, 0, 8, 8}, {96, 128}, engine::Affine::identity(), kWhite,
                              engine::BlendMode::Blend, false, false);
        view->end_frame();
        // Shows that drawing really left a renderer resource in the texture; without one, the
        // reset below would prove nothing. The view and its renderer go at the closing brace,
        // while the texture lives on.
        EXPECT_NE(tex->backend_handle(), nullptr);
    }
    tex.reset();  // must not touch the destroyed renderer (ASan would tell)
}

}  // namespace
