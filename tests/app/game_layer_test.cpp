// The scene skeleton every screen shares: touch wiring, hit tests, timers
// asked for twice, the input lock and the switch to the next screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "engine/Layer.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// A screen that notes what reaches it. A tap on it asks for `next` and, in
// the same handler, locks input the way a video button does.
class NotingScreen : public lumetta::GameLayer {
public:
    static std::unique_ptr<NotingScreen> create() { return lumetta::create_layer<NotingScreen>(); }
    static std::unique_ptr<engine::Scene> createScene() {
        return lumetta::create_scene_with<NotingScreen>();
    }
    bool init() override {
        if (!Layer::init()) return false;
        set_keypad_enabled(true);
        read_win_size();
        button = add_sprite("Play-Button.png", 384.0f, 512.0f, sx, sy);
        register_touch_listener();
        register_key_listeners();
        return true;
    }
    void on_key_released(engine::KeyCode key) override {
        if (key == engine::KeyCode::Back) ++backs;
    }
    void set_touch_enable(float) {
        ++unlocks;
        lumetta::set_input_enabled(true);
    }
    void ask_for_unlock(float delay) { LG_SCHEDULE_ONCE(set_touch_enable, delay); }
    void lock(float seconds) { lock_input(seconds, "set_touch_enable"); }
    static bool hits(const engine::Node* node, engine::Vec2 point) { return hit(node, point); }

    bool switch_then_lock = false;
    int began = 0, moved = 0, ended = 0, backs = 0, unlocks = 0;
    engine::Vec2 last_point;
    engine::Sprite* button = nullptr;

protected:
    void on_touch_began(engine::Vec2 point) override {
        ++began;
        last_point = point;
        if (!switch_then_lock) return;
        lumetta::switch_to(NotingScreen::createScene());
        lumetta::set_input_enabled(false);
        LG_SCHEDULE_ONCE(set_touch_enable, 0.8f);
    }
    void on_touch_moved(engine::Vec2) override { ++moved; }
    void on_touch_ended(engine::Vec2) override { ++ended; }
};

TEST(Skeleton, TheListenerClaimsEveryTouchInDesignPointsAndLetsItThrough) {
    GameHarness game;
    game.run(NotingScreen::createScene());
    auto* screen = game.layer<NotingScreen>();
    ASSERT_NE(screen, nullptr);
    // A second listener drawn under the screen still sees the touch.
    int below = 0;
    auto under = engine::Node::create();
    auto listener = std::make_unique<engine::TouchListener>();
    listener->on_began = [&below](engine::Touch&) { return ++below > 0; };
    under->add_touch_listener(std::move(listener));
    game.scene()->add_child(std::move(under), -1);

    game.drag(100.0f, 900.0f, 300.0f, 700.0f, 4);
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->moved, 4);
    EXPECT_EQ(screen->ended, 1);
    EXPECT_EQ(screen->last_point, engine::Vec2(100.0f, 900.0f));
    EXPECT_EQ(below, 1);
}

// The taps of a double tap that opened a screen must not act on it: touches
// that begin in a screen's first quarter second are ignored, moves and end
// included; the quarter counts from each screen's own opening.
TEST(Skeleton, TouchesBegunInTheScreensFirstQuarterSecondAreIgnoredWhole) {
    GameHarness game;
    game.run_at_once(NotingScreen::createScene());
    auto* screen = game.layer<NotingScreen>();
    ASSERT_NE(screen, nullptr);
    game.tap(384.0f, 512.0f);
    game.advance(0.2);
    game.press(384.0f, 512.0f);  // still inside the quarter...
    game.advance(0.1);
    game.move(390.0f, 512.0f);  // ...so its move and end are ignored too
    game.release(390.0f, 512.0f);
    EXPECT_EQ(screen->began + screen->moved + screen->ended, 0);

    game.drag(384.0f, 512.0f, 300.0f, 500.0f, 2);  // begun at 0.3 s
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->moved, 2);
    EXPECT_EQ(screen->ended, 1);
    screen->switch_then_lock = true;
    game.tap(384.0f, 512.0f);
    auto* next = game.layer<NotingScreen>();
    ASSERT_NE(next, screen);
    game.advance(0.2);
    game.tap(384.0f, 512.0f);
    EXPECT_EQ(next->began, 0) << "the next screen's quarter starts when it opens";
    game.advance(0.05);
    game.tap(384.0f, 512.0f);
    EXPECT_EQ(next->began, 1);
}

TEST(Skeleton, AHitIsTheBoundingBoxEdgesIncludedWhateverTheVisibility) {
    GameHarness game;
    game.run(NotingScreen::createScene());
    auto* screen = game.layer<NotingScreen>();
    ASSERT_NE(screen, nullptr);
    engine::Sprite* button = screen->button;
    ASSERT_NE(button, nullptr);
    const engine::Rect box = button->bounding_box();
    ASSERT_GT(box.size.width, 0.0f);
    EXPECT_TRUE(NotingScreen::hits(button, {box.min_x(), box.min_y()}));
    EXPECT_TRUE(NotingScreen::hits(button, {box.max_x(), box.max_y()}));
    EXPECT_FALSE(NotingScreen::hits(button, {box.min_x() - 0.5f, 512.0f}));
    button->set_visible(false);
    EXPECT_TRUE(NotingScreen::hits(button, {384.0f, 512.0f}));
    // Parked far away: out of reach whatever the point.
    button->set_position(1500.0f, -2000.0f);
    EXPECT_FALSE(NotingScreen::hits(button, {384.0f, 512.0f}));
    EXPECT_FALSE(NotingScreen::hits(nullptr, {384.0f, 512.0f}));
}

TEST(Skeleton, ATimerAskedForTwiceRunsOnceAtItsFirstDueTime) {
    GameHarness game;
    game.run(NotingScreen::createScene());
    auto* screen = game.layer<NotingScreen>();
    ASSERT_NE(screen, nullptr);
    screen->ask_for_unlock(0.5f);
    game.advance(0.3);
    screen->ask_for_unlock(0.5f);
    game.advance(0.25);
    EXPECT_EQ(screen->unlocks, 1);
    game.advance(1.0);
    EXPECT_EQ(screen->unlocks, 1);
}

TEST(InputLock, WhileItIsOnNeitherATapNorTheBackKeyReachesTheScreen) {
    GameHarness game;
    game.run(NotingScreen::createScene());
    auto* screen = game.layer<NotingScreen>();
    ASSERT_NE(screen, nullptr);
    screen->lock(0.7f);
    EXPECT_FALSE(lumetta::input_enabled());
    game.tap(384.0f, 512.0f);
    game.back();
    EXPECT_EQ(screen->began, 0);
    EXPECT_EQ(screen->backs, 0);
    game.advance(0.7);
    EXPECT_TRUE(lumetta::input_enabled());
    game.tap(384.0f, 512.0f);
    game.back();
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->backs, 1);
}

// A handler that asks for the next screen and then locks input (its timer
// dies with it) must not leave the next screen without input for good.
TEST(InputLock, ALockTakenAfterAskingForTheNextScreenDoesNotFollowIt) {
    GameHarness game;
    game.run(NotingScreen::createScene());
    auto* first = game.layer<NotingScreen>();
    ASSERT_NE(first, nullptr);
    first->switch_then_lock = true;
    const auto first_id = first->id();
    game.tap(384.0f, 512.0f);
    auto* next = game.layer<NotingScreen>();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->id(), first_id);
    EXPECT_TRUE(lumetta::input_enabled());
    game.advance(2.0);
    game.tap(384.0f, 512.0f);
    game.back();
    EXPECT_EQ(next->began, 1);
    EXPECT_EQ(next->backs, 1);
}

// Where the art streams in (the browser), a screen whose art has not arrived
// is a stand-in that draws nothing and takes no taps; it becomes the screen
// once the platform says the art is here, and its preload waits too.
TEST(ArtGate, AScreenWaitsForItsArtThenOpens) {
    struct Ungate {
        ~Ungate() { lumetta::set_art_gate({}); }
    } ungate;
    GameHarness game;
    bool here = false;
    std::vector<bool> waiting;
    std::vector<std::string> asked;
    lumetta::set_art_gate({[&](const std::string& screen) {
                               asked.push_back(screen);
                               return here;
                           },
                           [&](bool on) { waiting.push_back(on); }});
    game.run(NotingScreen::createScene());
    EXPECT_EQ(game.screen_name(), "ArtWait");
    EXPECT_EQ(game.layer<NotingScreen>(), nullptr);
    EXPECT_EQ(asked.front(), "NotingScreen");
    game.tap(384.0f, 512.0f);  // nothing there to take it
    game.advance(1.0);
    EXPECT_EQ(game.screen_name(), "ArtWait");
    EXPECT_EQ(waiting, std::vector<bool>{true});
    here = true;
    game.advance(0.1);
    EXPECT_EQ(game.screen_name(), "NotingScreen");
    EXPECT_EQ(waiting, (std::vector<bool>{true, false}));
    game.settle();
    game.tap(384.0f, 512.0f);
    EXPECT_EQ(game.layer<NotingScreen>()->began, 1);
    lumetta::set_art_gate({});
    EXPECT_TRUE(lumetta::art_ready("anything"));
}

TEST(InputLock, EveryScreenStartsWithInputOn) {
    GameHarness game;
    lumetta::set_input_enabled(false);
    game.run(NotingScreen::createScene());
    EXPECT_TRUE(lumetta::input_enabled());
}

TEST(Numbered, FillsTheOneNumberOfAnAssetPattern) {
    EXPECT_EQ(lumetta::numbered("Dress %d_Use.png", 10), "Dress 10_Use.png");
    EXPECT_EQ(lumetta::numbered("boy%d.png", 1), "boy1.png");
    // Nothing but "%d" is read: other percent signs stay as they are.
    EXPECT_EQ(lumetta::numbered("100%s-%d.png", 3), "100%s-3.png");
    EXPECT_EQ(lumetta::numbered("Stemer.png", 4), "Stemer.png");
    EXPECT_EQ(lumetta::numbered(nullptr, 4), "");
}

}  // namespace
