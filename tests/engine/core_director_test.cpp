// Scene switching from inside callbacks, and a whole round trip through the
// harness: build a scene, tap it, advance time, read the result back.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

// Counts live probe_screen objects: the constructor adds one and the destructor takes one away. A
// count of 1 after a switch therefore shows that the replaced screens were destroyed and not
// merely hidden.
int g_alive = 0;
// Filled by callbacks to record what they saw. Being global, it would carry over between tests if
// SetUp did not clear it.
std::vector<std::string> g_log;

/// A screen that counts its instances and can switch on touch or timer.
class probe_screen : public Layer {
public:
    explicit probe_screen(std::string name) : name_(std::move(name)) { ++g_alive; }
    ~probe_screen() override { --g_alive; }
    const std::string& name() const { return name_; }

    // The probe goes in as the scene's first child, where screen() and the switch observer look
    // for it.
    static std::unique_ptr<Scene> scene(const std::string& name) {
        auto s = Scene::create();
        s->add(std::make_unique<probe_screen>(name));
        return s;
    }

private:
    std::string name_;
};

// Looks the screen up afresh on each call, so after a switch it gives the new one, while a pointer
// kept from before dangles. It yields null with no running scene, with an empty scene, or when the
// first child is not a probe_screen.
probe_screen* screen() {
    Scene* s = Director::instance().running_scene();
    if (s == nullptr || s->children().empty()) return nullptr;
    return dynamic_cast<probe_screen*>(s->children().front().get());
}

class Switching : public ::testing::Test {
protected:
    testing_support::EngineHarness h{testing_support::HarnessOptions{false, false, false}};
    void SetUp() override {
        g_log.clear();
        h.run(probe_screen::scene("first"));
    }
    void TearDown() override {
        // The director still owns the running scene here, and the harness member outlives
        // TearDown, so without this reset the count below could not reach 0.
        Director::instance().reset();
        EXPECT_EQ(g_alive, 0);
    }
};

TEST_F(Switching, FromATouchHandlerTakesEffectAfterTheHandlerAndTheLastCallWins) {
    probe_screen* first = screen();
    std::vector<std::string> switched;
    // The unchecked cast relies on the scenes switched to in this test coming from
    // probe_screen::scene().
    Director::instance().set_scene_switch_observer([&](Scene& s) {
        switched.push_back(static_cast<probe_screen*>(s.children().front().get())->name());
    });
    auto l = std::make_unique<TouchListener>();
    l->on_began = [first](Touch&) {
        // Two requests in one handler: "second" must be destroyed without ever being shown, so the
        // observer hears of "third" alone.
        Director::instance().replace_scene(probe_screen::scene("second"));
        Director::instance().replace_scene(probe_screen::scene("third"));
        // Still the old scene while its handler runs.
        g_log.push_back(screen() == first ? "old" : "new");
        first->set_tag(5);  // its members are still ours to touch
        return true;
    };
    first->add_touch_listener(std::move(l));
    // The timer and the action belong to the old screen. The timer is due after 0.5 s, so the 1 s
    // advance at the end would set the flag if it outlived its screen.
    bool old_timer_fired = false;
    first->schedule_once("late", 0.5f, [&](float) { old_timer_fired = true; });
    first->run_action(act::move_by(1.0f, {10, 0}));

    // The switch has happened by the time press() returns; no time needs to be advanced for it.
    h.press(1, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"old"}));
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->name(), "third");
    EXPECT_EQ(g_alive, 1);  // the old scene and the displaced one are gone
    EXPECT_EQ(switched, (std::vector<std::string>{"third"}));
    h.release(1, 1);  // the claim died with the old scene: nobody gets this
    h.advance(1.0);
    EXPECT_FALSE(old_timer_fired);
}

TEST_F(Switching, FromATimerAndFromAnActionCallback) {
    screen()->schedule_once("goto_next", 1.0f, [](float) {
        Director::instance().replace_scene(probe_screen::scene("from_timer"));
        // Logs "first", since the replacement waits until this callback is over.
        g_log.push_back(screen()->name());
    });
    h.advance(1.0);
    ASSERT_EQ(g_log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(screen()->name(), "from_timer");
    EXPECT_EQ(g_alive, 1);

    // A further step follows the replacement, so the switch is requested while the sequence is
    // still under way on the screen that is about to go.
    screen()->run_action(act::sequence(
        act::delay(0.2f),
        act::call([] { Director::instance().replace_scene(probe_screen::scene("from_action")); }),
        act::call([] { g_log.push_back("after"); })));
    h.advance(0.5);
    EXPECT_EQ(screen()->name(), "from_action");
    EXPECT_EQ(g_alive, 1);
}

TEST_F(Switching, FromAMenuCallbackAndFromTheBackKey) {
    // Deriving from probe_screen keeps this screen in the live count and lets screen() find it.
    struct back_screen : probe_screen {
        back_screen() : probe_screen("keys") { set_keypad_enabled(true); }
        void on_key_released(KeyCode k) override {
            if (k == KeyCode::Back)
                Director::instance().replace_scene(probe_screen::scene("after_back"));
        }
    };
    auto s = Scene::create();
    s->add(std::make_unique<back_screen>());
    // Requested outside any callback, the switch is already done when the next line reads the
    // name.
    Director::instance().replace_scene(std::move(s));
    EXPECT_EQ(screen()->name(), "keys");
    h.back();
    EXPECT_EQ(screen()->name(), "after_back");

    auto s2 = Scene::create();
    auto* l2 = s2->add(std::make_unique<probe_screen>("menu"));
    auto* m2 = l2->add(Menu::create());
    auto it2 = MenuItem::create("b.png", "", [](Node*) {
        Director::instance().replace_scene(probe_screen::scene("after_menu"));
    });
    it2->set_position(100, 100);
    m2->add_item(std::move(it2));
    Director::instance().replace_scene(std::move(s2));
    h.tap(100, 100);
    EXPECT_EQ(screen()->name(), "after_menu");
    EXPECT_EQ(g_alive, 1);
}

TEST_F(Switching, ASwitchTracesTheScreenAndResetClearsEverything) {
    Trace::instance().clear_captured();
    h.run(probe_screen::scene("traced"));
    ASSERT_FALSE(Trace::instance().captured().empty());
    // The trace carries the layer's class, not the name "traced" given to this instance.
    EXPECT_NE(
        Trace::instance().captured().back().find("\"type\":\"scene\",\"class\":\"probe_screen\""),
        std::string::npos);
    // Due at 0.1 s, so the final 1 s advance would fail the test if reset left the timer alive.
    screen()->schedule_once("x", 0.1f, [](float) { ADD_FAILURE() << "timer survived reset"; });
    // Switched off beforehand so that the check below proves reset turns it back on.
    Director::instance().event_dispatcher().set_enabled(false);
    // TearDown resets again, so a second reset with no scene running has to work too.
    Director::instance().reset();
    EXPECT_EQ(Director::instance().running_scene(), nullptr);
    EXPECT_TRUE(Director::instance().event_dispatcher().is_enabled());
    EXPECT_EQ(Director::instance().frame_count(), 0u);
    EXPECT_EQ(Director::instance().win_size(), (Size{768, 1024}));
    h.advance(1.0);
}

// The harness end to end: a tap on a sprite starts a timer whose callback
// moves the sprite; the result is read back from the scene graph.
class tap_screen : public Layer {
public:
    // Borrowed: the layer owns the sprite as its child. It is null until init() has run.
    Sprite* star = nullptr;
    int hits = 0;
    bool init() override {
        if (!Layer::init()) return false;
        star = add(Sprite::create("star.png"));
        star->set_position(384, 512);
        auto l = std::make_unique<TouchListener>();
        l->on_began = [this](Touch& t) {
            // The 64 x 64 placeholder is centred on (384, 512), so the box spans 352 to 416 across
            // and 480 to 544 up. A touch outside it is still claimed but starts nothing.
            if (star->bounding_box().contains_point(t.location)) {
                ++hits;
                schedule_once("fly_away", 0.5f, [this](float) {
                    star->run_action(act::move_to(0.25f, {1500, 512}));
                });
            }
            return true;
        };
        add_touch_listener(std::move(l));
        return true;
    }
};

TEST(Harness, BuildTapAdvanceAndReadBack) {
    testing_support::EngineHarness h{testing_support::HarnessOptions{false, false, false}};
    auto s = Scene::create();
    auto layer = std::make_unique<tap_screen>();
    // Construction alone adds neither the sprite nor the listener, so init() must be called by
    // hand before the layer is handed over.
    ASSERT_TRUE(layer->init());
    s->add(std::move(layer));
    h.run(std::move(s));
    auto* screen = h.layer<tap_screen>();
    ASSERT_NE(screen, nullptr);
    h.tap(10, 10);
    h.tap(384 + 32, 512 - 32);  // the corner of the 64 x 64 placeholder
    EXPECT_EQ(screen->hits, 1);
    // At 0.4 s the 0.5 s timer is still pending and the sprite has not moved. The next advance
    // reaches 0.9 s, past the 0.75 s at which timer and move are both finished.
    h.advance(0.4);
    EXPECT_EQ(h.sprite_with_image("star.png")->position_x(), 384.0f);
    h.advance(0.5);
    EXPECT_EQ(h.sprite_with_image("star.png")->position_x(), 1500.0f);
    // The scene, the layer and the sprite.
    EXPECT_EQ(h.all_nodes().size(), 3u);
}

TEST(Harness, StrictModeFailsTheTestOnMissingArt) {
    // The failure is reported by the harness destructor; catch it here.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Declared after the reporter, so it is destroyed first and its failure is still
        // intercepted. The checks on the result stand outside the block, where assertions report
        // normally again.
        testing_support::EngineHarness h{testing_support::HarnessOptions{false, true, false}};
        auto s = Scene::create();
        s->add(Sprite::create("Missing_Thing.png"));
        h.run(std::move(s));
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Missing_Thing.png"),
              std::string::npos);
}

TEST(Harness, RendersThroughTheHeadlessView) {
    testing_support::EngineHarness h{testing_support::HarnessOptions{true, false, false}};
    ASSERT_NE(Director::instance().view(), nullptr);
    ASSERT_NE(Director::instance().renderer(), nullptr);
    auto s = Scene::create();
    s->add(LayerColor::create(Color4B{255, 0, 0, 255}));
    // Added after the full-size red layer, so it is drawn over it.
    auto* green = s->add(LayerColor::create(Color4B{0, 255, 0, 255}, 100, 100));
    green->set_position(0, 0);  // bottom-left corner of the design space
    h.run(std::move(s));
    h.frame();
    Image frame = Director::instance().view()->read_frame();
    ASSERT_FALSE(frame.empty());
    const Color4B top = frame.pixel(frame.width / 2, 10);
    // Rows of the frame count from the top while the design space counts from the bottom, so the
    // green corner is found near the last row.
    const Color4B corner = frame.pixel(10, frame.height - 10);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.r, 0);
}

}  // namespace

namespace {

/// Counts how often the director draws it.
class DrawCounter : public engine::Node {
public:
    // Borrowed from the test and must be set before the first frame, as draw() follows it
    // unchecked.
    int* draws = nullptr;
    void draw(engine::Renderer&, const engine::Affine&) override { ++*draws; }
};

TEST(Drawing, FramesDrawOnlyWhenAskedOnceEveryFrameDrawingIsOff) {
    testing_support::EngineHarness h{testing_support::HarnessOptions{true, false, false}};
    int draws = 0;
    auto scene = engine::Scene::create();
    auto counter = std::make_unique<DrawCounter>();
    counter->draws = &draws;
    scene->add(std::move(counter));
    h.run(std::move(scene));
    auto& director = engine::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    h.advance(0.5);
    // Half a second at 60 frames a second gives 30 draws, so run() itself adds none.
    EXPECT_EQ(draws, 30);
    director.set_draw_every_frame(false);
    h.advance(0.5);
    EXPECT_EQ(draws, 30);
    // An explicit request draws exactly once, even with drawing on every frame turned off.
    director.draw_frame();
    EXPECT_EQ(draws, 31);
}

}  // namespace
