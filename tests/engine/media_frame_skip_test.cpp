// Frames drawn only when they change: with draw_only_changes on, a frame
// that would draw what is on screen (in the renderer's whole pixels) is
// neither drawn nor presented, and any change to what is drawn (a move, an
// opacity, a colour, a texture or its pixels, a particle, a node shown or
// added, a scene switch, the view's size) presents the frame. Game time runs on either way. A
// forced draw (the window exposed) always presents.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

namespace {

// A headless surface that counts its presents and can pretend to change size.
class CountingView : public engine::View {
public:
    CountingView() : View("counting"), inner_(engine::HeadlessView::create("inner", 768, 1024)) {}
    engine::Size frame_size() const override { return size_; }
    engine::Renderer* renderer() override { return inner_->renderer(); }
    void begin_frame() override { inner_->begin_frame(); }
    void end_frame() override {
        inner_->end_frame();
        ++presents;
    }
    engine::Image read_frame() override { return inner_->read_frame(); }
    int presents = 0;
    engine::Size size_{768, 1024};

private:
    std::unique_ptr<engine::HeadlessView> inner_;
};

std::shared_ptr<engine::Texture> solid(const std::string& name, std::uint8_t shade, int w = 16,
                                       int h = 16) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(std::size_t(w) * std::size_t(h) * 4, shade);
    return std::make_shared<engine::Texture>(name, std::move(img));
}

class FrameSkip : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    engine::Director& director = engine::Director::instance();
    CountingView* view = nullptr;
    engine::Layer* layer = nullptr;
    engine::Sprite* sprite = nullptr;
    std::shared_ptr<engine::Texture> red = solid("red", 200), blue = solid("blue", 60);

    void SetUp() override {
        auto v = std::make_unique<CountingView>();
        view = v.get();
        director.set_view(std::move(v));
        view->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
        director.set_draw_only_changes(true);
        harness.run(scene_with(red));
        director.step_frame();  // the first frame is drawn
    }
    std::unique_ptr<engine::Scene> scene_with(std::shared_ptr<engine::Texture> tex) {
        auto scene = engine::Scene::create();
        auto l = engine::Layer::create();
        auto s = engine::Sprite::create_with_texture(std::move(tex));
        s->set_position({100, 100});
        sprite = s.get();
        l->add(std::move(s));
        layer = l.get();
        scene->add(std::move(l));
        return scene;
    }
    // Presents over `frames` steps.
    int presents_over(int frames) {
        const int before = view->presents;
        for (int i = 0; i < frames; ++i) director.step_frame();
        return view->presents - before;
    }
};

TEST_F(FrameSkip, AnUnchangedFrameIsNotPresentedAndTimeGoesOn) {
    ASSERT_EQ(view->presents, 1);
    const double t = director.elapsed();
    bool fired = false;
    sprite->run_action(
        engine::act::sequence(engine::act::delay(0.5f), engine::act::call([&] { fired = true; })));
    EXPECT_EQ(presents_over(60), 0);
    EXPECT_NEAR(director.elapsed() - t, 1.0, 1e-9);
    EXPECT_TRUE(fired) << "actions and timers run in frames that are not drawn";
    EXPECT_EQ(director.frames_presented(), 1u);
    // A forced draw (the window was exposed) presents the same picture again.
    director.draw_frame();
    EXPECT_EQ(view->presents, 2);
    EXPECT_EQ(presents_over(10), 0);
}

TEST_F(FrameSkip, EveryChangeToWhatIsDrawnPresentsTheFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a move",
         [&] {
             sprite->set_position({101, 100});
         }},
        {"a parent's move",
         [&] {
             layer->set_position({0, 2});
         }},
        {"a scale", [&] { sprite->set_scale(1.5f); }},
        {"a turn", [&] { sprite->set_rotation(10.0f); }},
        {"an opacity", [&] { sprite->set_opacity(128); }},
        {"a colour",
         [&] {
             sprite->set_color({255, 0, 0});
         }},
        {"a mirror", [&] { sprite->set_flipped_x(true); }},
        {"a texture swap", [&] { sprite->set_texture(blue); }},
        {"new pixels in the same texture", [&] { blue->set_image(solid("x", 9)->image()); }},
        {"a texture rectangle",
         [&] {
             sprite->set_texture_rect({0, 0, 8, 8});
         }},
        {"hidden", [&] { sprite->set_visible(false); }},
        {"shown", [&] { sprite->set_visible(true); }},
        {"an overlay opening",
         [&] {
             auto overlay = engine::LayerColor::create({0, 0, 0, 128});
             layer->add(std::move(overlay), 10);
         }},
        {"a z-order", [&] { sprite->set_local_z_order(20); }},
        {"a scene switch", [&] { director.replace_scene(scene_with(red)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(presents_over(3), 0) << "settled before the change";
        c.change();
        EXPECT_EQ(presents_over(1), 1);
    }
}

TEST_F(FrameSkip, AMovingSpriteAndLiveParticlesPresentEveryFrameAndStopWhenTheyStop) {
    sprite->run_action(engine::act::move_by(0.5f, {60, 0}));
    EXPECT_EQ(presents_over(30), 30);
    EXPECT_EQ(presents_over(30), 0) << "the move ended";

    engine::ParticleConfig config;
    config.max_particles = 20;
    config.duration = 0.5f;
    config.life = 0.3f;
    config.speed = 100;
    config.start_size = 8;
    config.finish_size = 4;
    auto particles = engine::ParticleSystem::create_with_config(config);
    particles->set_position({300, 300});
    layer->add(std::move(particles));
    // Emitting for half a second, each particle living 0.3 s: about 48
    // frames move something, and then nothing is left to draw.
    const int with_particles = presents_over(120);
    EXPECT_GE(with_particles, 45);
    EXPECT_LE(with_particles, 52);
    EXPECT_EQ(presents_over(60), 0) << "the last particle is gone";
}

// Compared in the renderer's whole pixels: a move that lands on the same
// pixels draws nothing new; one that reaches the next pixel does.
TEST_F(FrameSkip, AMoveWithinThePixelItLandsOnIsNotDrawn) {
    sprite->set_position({100.2f, 100});
    EXPECT_EQ(presents_over(1), 0);
    sprite->set_position({101.2f, 100});
    EXPECT_EQ(presents_over(1), 1);
}

TEST_F(FrameSkip, ANewSizeOfTheViewPresentsTheFrame) {
    EXPECT_EQ(presents_over(5), 0);
    view->size_ = {600, 800};
    EXPECT_EQ(presents_over(1), 1);
    EXPECT_EQ(presents_over(5), 0);
}

TEST_F(FrameSkip, OffTheDirectorDrawsEveryFrameAsBefore) {
    director.set_draw_only_changes(false);
    EXPECT_EQ(presents_over(10), 10);
}

// What the list records is what a renderer is asked to draw: replayed into
// another list it gives an equal one, and equality sees every field.
TEST(DrawList, ReplaysWhatItRecordedAndComparesEveryCommand) {
    const auto tex = solid("t", 100);
    auto record = [&](float x, engine::Color4B color) {
        engine::DrawList list;
        list.draw_textured_quad(*tex, {0, 0, 16, 16}, {16, 16}, engine::Affine::translation(x, 5),
                                color, engine::BlendMode::Blend, false, false);
        list.fill_quad({4, 4}, engine::Affine::identity(), {1, 2, 3, 4});
        const engine::Vertex v[3] = {
            {{0, 0}, {}, {0, 0}}, {{1, 0}, {}, {1, 0}}, {{0, 1}, {}, {0, 1}}};
        const int idx[3] = {0, 1, 2};
        list.draw_triangles(tex.get(), v, 3, idx, 3, engine::BlendMode::Add);
        return list;
    };
    const engine::DrawList a = record(1, {255, 255, 255, 255});
    engine::DrawList copy;
    a.replay(copy);
    EXPECT_TRUE(copy == a);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_FALSE(record(2, {255, 255, 255, 255}) == a);
    EXPECT_FALSE(record(1, {255, 255, 255, 254}) == a);
}

}  // namespace
