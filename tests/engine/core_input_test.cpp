// Touch and key delivery, the dispatch switch and menus.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

class Input : public ::testing::Test {
protected:
    testing_support::EngineHarness h{testing_support::HarnessOptions{false, false, false}};
    Scene* scene = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        auto s = Scene::create();
        scene = s.get();
        h.run(std::move(s));
    }

    /// A listener that logs "<name>:<phase>" and claims when told to.
    TouchListener* listen(Node* n, const std::string& name, bool claim, bool swallow = false) {
        auto l = std::make_unique<TouchListener>();
        l->swallow = swallow;
        l->on_began = [this, name, claim](Touch&) {
            log.push_back(name + ":began");
            return claim;
        };
        l->on_moved = [this, name](Touch&) { log.push_back(name + ":moved"); };
        l->on_ended = [this, name](Touch&) { log.push_back(name + ":ended"); };
        return n->add_touch_listener(std::move(l));
    }

    MenuItem* button(Menu* menu, const std::string& name, Vec2 at) {
        auto item =
            MenuItem::create("none.png", "", [this, name](Node*) { log.push_back(name + ":tap"); });
        item->set_position(at);  // the placeholder image is 64 x 64
        return menu->add_item(std::move(item));
    }
};

TEST_F(Input, TopmostNodeFirstWhateverItsVisibility) {
    Node* low = scene->add_child(Node::create(), 0);
    Node* high = scene->add_child(Node::create(), 3);
    Node* mid = scene->add_child(Node::create(), 0);  // later among equal z: above low
    Node* under = scene->add_child(Node::create(), -2);
    Node* inner = high->add_child(Node::create());
    high->set_visible(false);
    listen(scene, "scene", false);
    listen(low, "low", false);
    listen(mid, "mid", false);
    listen(under, "under", false);
    listen(high, "high", false);
    listen(inner, "inner", false);
    h.tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:began", "high:began", "mid:began", "low:began",
                                             "scene:began", "under:began"}));
}

TEST_F(Input, OnlyClaimantsGetMovedAndEndedAndSwallowingStopsTheTouch) {
    Node* a = scene->add_child(Node::create(), 2);
    Node* b = scene->add_child(Node::create(), 1);
    Node* c = scene->add_child(Node::create(), 0);
    listen(a, "a", false);
    listen(b, "b", true);
    listen(c, "c", true);
    h.drag(0, 0, 10, 10, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "c:began", "b:moved", "c:moved",
                                             "b:moved", "c:moved", "b:ended", "c:ended"}));
    log.clear();
    b->touch_listeners().front()->swallow = true;
    h.tap(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "b:ended"}));
    log.clear();
    b->touch_listeners().front()->enabled = false;
    h.tap(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "c:began", "c:ended"}));
}

TEST_F(Input, TouchCarriesStartAndPreviousLocations) {
    std::vector<Vec2> seen;
    auto l = std::make_unique<TouchListener>();
    l->on_began = [&](Touch&) { return true; };
    l->on_moved = [&](Touch& t) {
        seen.push_back(t.start_location);
        seen.push_back(t.previous_location);
        seen.push_back(t.location);
    };
    scene->add_touch_listener(std::move(l));
    h.drag_path({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(seen, (std::vector<Vec2>{{1, 2}, {1, 2}, {3, 4}, {1, 2}, {3, 4}, {5, 6}}));
}

TEST_F(Input, DispatchSwitchDropsEveryTouchAndKey) {
    struct Keys : Layer {
        std::vector<KeyCode> released;
        void on_key_released(KeyCode k) override { released.push_back(k); }
    };
    auto* layer = scene->add(std::make_unique<Keys>());
    layer->set_keypad_enabled(true);
    listen(layer, "layer", true);
    auto* menu = scene->add(Menu::create(), 10);
    button(menu, "btn", {100, 100});

    Director::instance().event_dispatcher().set_enabled(false);
    h.tap(100, 100);
    h.tap(500, 500);
    h.back();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(layer->released.empty());

    Director::instance().event_dispatcher().set_enabled(true);
    h.back();
    Director::instance().dispatch_key(KeyCode::Menu, false);
    EXPECT_EQ(layer->released, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Menu}));
    layer->set_keypad_enabled(false);
    h.back();
    EXPECT_EQ(layer->released.size(), 2u);
    h.tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"btn:tap"}));
}

// Keys go topmost first, like touches; a listener that marks one handled
// keeps it from the listeners below, and the next key starts afresh.
TEST_F(Input, AKeyMarkedHandledStopsAtTheListenerThatHandledIt) {
    Node* low = scene->add_child(Node::create(), 0);
    Node* high = scene->add_child(Node::create(), 5);
    const auto keys = [this](Node* n, const std::string& name, bool handle) {
        auto l = std::make_unique<KeyListener>();
        l->on_pressed = [this, name](KeyEvent& e) {
            log.push_back(name + ":down " + std::to_string(int(e.code)));
        };
        l->on_released = [this, name, handle](KeyEvent& e) {
            log.push_back(name + ":up " + std::to_string(int(e.code)));
            e.handled = handle && e.code == KeyCode::Back;
        };
        n->add_key_listener(std::move(l));
    };
    keys(low, "low", false);
    keys(high, "high", true);
    Director::instance().dispatch_key(KeyCode::Back, true);
    Director::instance().dispatch_key(KeyCode::Back, false);
    Director::instance().dispatch_key(KeyCode::Menu, false);
    EXPECT_EQ(log, (std::vector<std::string>{"high:down 6", "low:down 6", "high:up 6",
                                             "high:up " + std::to_string(int(KeyCode::Menu)),
                                             "low:up " + std::to_string(int(KeyCode::Menu))}));
}

// While dispatch is off a finger lifted reaches nothing, but is no longer
// down; one put down meanwhile is not down either (its moves never come).
TEST_F(Input, TouchesDownCountsOnlyFingersStillDownThatBeganWhileOn) {
    EventDispatcher& d = Director::instance().event_dispatcher();
    listen(scene, "scene", true);
    h.press(10, 10);
    Director::instance().dispatch_touch(TouchPhase::Began, 1, {20, 20});
    EXPECT_EQ(d.touches_down(), 2u);
    d.set_enabled(false);
    h.release(10, 10);
    Director::instance().dispatch_touch(TouchPhase::Began, 2, {30, 30});
    EXPECT_EQ(d.touches_down(), 1u);
    d.set_enabled(true);
    h.move(12, 12);  // the lifted finger's touch is over
    Director::instance().dispatch_touch(TouchPhase::Moved, 1, {22, 22});
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:began", "scene:moved"}));
    Director::instance().dispatch_touch(TouchPhase::Ended, 1, {22, 22});
    EXPECT_EQ(d.touches_down(), 0u);
}

// A finger put down while dispatch is off is held aside: when the frame
// that switches dispatch back on ends, it begins where it is then, and its
// later moves and end follow as any touch's. A finger lifted (or taken away
// by the system) while off never begins.
TEST_F(Input, AFingerPutDownWhileOffBeginsWhereItIsWhenDispatchComesBack) {
    EventDispatcher& d = Director::instance().event_dispatcher();
    std::vector<Vec2> began_at;
    auto l = std::make_unique<TouchListener>();
    l->on_began = [&](Touch& t) {
        began_at.push_back(t.location);
        log.push_back("began");
        return true;
    };
    l->on_moved = [&](Touch&) { log.push_back("moved"); };
    l->on_ended = [&](Touch&) { log.push_back("ended"); };
    scene->add_touch_listener(std::move(l));
    scene->schedule_once("unlock", 0.5f, [&d](float) { d.set_enabled(true); });
    d.set_enabled(false);
    Director& dir = Director::instance();
    dir.dispatch_touch(TouchPhase::Began, 1, {10, 10});  // held until the lock ends
    dir.dispatch_touch(TouchPhase::Moved, 1, {15, 15});
    dir.dispatch_touch(TouchPhase::Began, 2, {50, 50});  // lifted inside the lock
    dir.dispatch_touch(TouchPhase::Ended, 2, {50, 50});
    dir.dispatch_touch(TouchPhase::Began, 3, {70, 70});  // taken away inside the lock
    dir.dispatch_touch(TouchPhase::Cancelled, 3, {70, 70});
    h.advance(0.4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.touches_down(), 0u);
    h.advance(0.15);
    ASSERT_EQ(log, (std::vector<std::string>{"began"}));
    EXPECT_EQ(began_at.front(), Vec2(15, 15)) << "where the finger was when input came back";
    EXPECT_EQ(d.touches_down(), 1u);
    dir.dispatch_touch(TouchPhase::Moved, 1, {20, 20});
    dir.dispatch_touch(TouchPhase::Ended, 1, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "ended"}));

    // Switched on outside a frame, the finger's next event begins it first.
    d.set_enabled(false);
    dir.dispatch_touch(TouchPhase::Began, 4, {30, 30});
    d.set_enabled(true);
    dir.dispatch_touch(TouchPhase::Moved, 4, {35, 35});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "ended", "began", "moved"}));
    EXPECT_EQ(began_at.back(), Vec2(30, 30));
    h.frame();
    EXPECT_EQ(log.size(), 5u) << "it began once";
}

// Two fingers held through a lock: the first one's beginning switches the
// scene, and the second ends with the old scene like every touch (it never
// reaches the old scene's listeners once that scene is gone, nor the new).
TEST_F(Input, AHeldFingerThatSwitchesTheSceneEndsTheOtherHeldFingers) {
    EventDispatcher& d = Director::instance().event_dispatcher();
    int began = 0;
    auto l = std::make_unique<TouchListener>();
    l->on_began = [&](Touch&) {
        ++began;
        Director::instance().replace_scene(Scene::create());
        return true;
    };
    scene->add_touch_listener(std::move(l));
    d.set_enabled(false);
    Director::instance().dispatch_touch(TouchPhase::Began, 1, {10, 10});
    Director::instance().dispatch_touch(TouchPhase::Began, 2, {20, 20});
    d.set_enabled(true);
    h.frame();
    EXPECT_EQ(began, 1);
    EXPECT_NE(Director::instance().running_scene(), scene);
    EXPECT_EQ(d.touches_down(), 0u);
    h.frame();
    EXPECT_EQ(began, 1);
}

TEST_F(Input, AnInputLockSetInsideAHandlerHoldsUntilItsTimer) {
    auto* layer = scene->add(Layer::create());
    auto l = std::make_unique<TouchListener>();
    l->on_began = [&, layer](Touch&) {
        log.push_back("touch");
        Director::instance().event_dispatcher().set_enabled(false);
        layer->schedule_once("set_touch_enable", 0.7f, [](float) {
            Director::instance().event_dispatcher().set_enabled(true);
        });
        return true;
    };
    layer->add_touch_listener(std::move(l));
    h.tap(10, 10);
    h.tap(10, 10);
    h.advance(0.5);
    h.tap(10, 10);
    EXPECT_EQ(log.size(), 1u);
    h.advance(0.3);
    h.tap(10, 10);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Input, MenuSwallowsItsItemsButLetsOtherTouchesThrough) {
    listen(scene, "scene", true);  // a pass-through scene listener below
    auto* menu = scene->add(Menu::create(), 5);
    MenuItem* item = button(menu, "a", {100, 100});
    MenuItem* hidden = button(menu, "hidden", {300, 300});
    hidden->set_visible(false);
    MenuItem* off = button(menu, "off", {500, 500});
    off->set_enabled(false);

    h.tap(100, 100);  // on the item: consumed
    h.tap(132, 132);  // the box edge counts
    h.tap(200, 200);  // beside it: reaches the scene
    h.tap(300, 300);  // a hidden item takes nothing
    h.tap(500, 500);  // nor a disabled one
    EXPECT_EQ(log, (std::vector<std::string>{"a:tap", "a:tap", "scene:began", "scene:ended",
                                             "scene:began", "scene:ended", "scene:began",
                                             "scene:ended"}));
    log.clear();

    menu->set_enabled(false);  // a disabled container lets the touch through
    h.tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:ended"}));
    log.clear();
    menu->set_enabled(true);
    menu->set_visible(false);  // so does a hidden one
    h.tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:ended"}));
    (void)item;
}

TEST_F(Input, MenuItemActivatesOnlyWhenTheTouchEndsOnTheItemItBeganOn) {
    auto* menu = scene->add(Menu::create());
    menu->set_position(50, 0);  // items live in the menu's space
    MenuItem* a = button(menu, "a", {100, 100});
    button(menu, "b", {300, 100});
    h.press(150, 100);
    EXPECT_TRUE(a->is_selected());
    h.move(350, 100);
    EXPECT_FALSE(a->is_selected());
    h.release(350, 100);  // ended on another item
    h.press(150, 100);
    h.move(350, 100);
    h.move(150, 100);
    EXPECT_TRUE(a->is_selected());
    h.release(150, 100);
    EXPECT_FALSE(a->is_selected());
    EXPECT_EQ(log, (std::vector<std::string>{"a:tap"}));
}

TEST_F(Input, MenuItemImagesAndSizes) {
    auto* menu = scene->add(Menu::create());
    auto* item = button(menu, "a", {0, 0});
    EXPECT_EQ(item->content_size(), (Size{64, 64}));
    ASSERT_NE(item->normal_image(), nullptr);
    EXPECT_EQ(item->selected_image(), nullptr);
    item->set_selected_image("sel.png");
    ASSERT_NE(item->selected_image(), nullptr);
    EXPECT_FALSE(item->selected_image()->is_visible());
    item->set_selected(true);
    EXPECT_TRUE(item->selected_image()->is_visible());
    EXPECT_FALSE(item->normal_image()->is_visible());
}

TEST_F(Input, ListenersOfRemovedNodesAndRemovalsInsideHandlersAreSafe) {
    Node* a = scene->add_child(Node::create(), 1);
    Node* b = scene->add_child(Node::create(), 0);
    auto l = std::make_unique<TouchListener>();
    l->on_began = [&, a, b](Touch&) {
        log.push_back("a:began");
        scene->remove_child(b);  // a lower node disappears mid-dispatch
        a->remove_all_listeners();
        scene->remove_child(a);  // and the handler's own node
        return true;
    };
    a->add_touch_listener(std::move(l));
    listen(b, "b", true);
    h.tap(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began"}));
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(Input, AClaimantDestroyedMidTouchMissesTheRestAndOthersStillGetIt) {
    Node* gone = scene->add_child(Node::create(), 1);
    Node* stays = scene->add_child(Node::create(), 0);
    listen(gone, "gone", true);
    listen(stays, "stays", true);
    h.press(10, 10);
    scene->remove_child(gone);
    h.frame();  // the removal takes effect at the end of the frame
    h.move(20, 20);
    Node* late = scene->add_child(Node::create(), 2);
    listen(late, "late", true);  // did not claim this touch: gets none of it
    h.release(20, 20);
    EXPECT_EQ(
        log, (std::vector<std::string>{"gone:began", "stays:began", "stays:moved", "stays:ended"}));
}

// A claim never outlives its node or its listener, whatever the order in
// which they go: the touch's later moves and its end reach only the
// claimants that are still there (under the sanitizers a stale claim is a
// use after free). Each case takes "gone" away while its touch is down;
// "stays" claims the same touch below it.
TEST_F(Input, ClaimsDoNotOutliveTheirNodeInAnyOrder) {
    struct Case {
        const char* name;
        // Takes `gone` (a child of `scene`) away while its touch is down.
        std::function<void(Node* gone)> take_away;
    };
    const std::vector<Case> cases{
        {"listeners removed, then the node destroyed",
         [this](Node* gone) {
             gone->remove_all_listeners();
             scene->remove_child(gone);
         }},
        {"listeners removed, the node destroyed a frame later",
         [this](Node* gone) {
             gone->remove_all_listeners();
             h.frame();
             h.move(12, 12);
             scene->remove_child(gone);
             h.frame();
         }},
        {"node detached and destroyed outright",
         [this](Node* gone) { scene->detach_child(gone).reset(); }},
        {"listeners removed, the node kept and listening again",
         [this](Node* gone) {
             gone->remove_all_listeners();
             listen(gone, "again", true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* gone = scene->add_child(Node::create(), 1);
        Node* stays = scene->add_child(Node::create(), 0);
        listen(gone, "gone", true);
        listen(stays, "stays", true);
        h.press(10, 10);
        c.take_away(gone);
        // New nodes and listeners, which may take the freed memory.
        for (int k = 0; k < 4; ++k) listen(scene->add_child(Node::create(), 2), "new", false);
        h.move(20, 20);
        h.release(20, 20);
        const std::vector<std::string> want{"gone:began", "stays:began", "stays:moved",
                                            "stays:ended"};
        std::vector<std::string> got;
        for (const auto& e : log)
            if (e != "stays:moved" || got.empty() || got.back() != "stays:moved") got.push_back(e);
        EXPECT_EQ(got, want);
        scene->remove_all_children();
        h.frame();
    }
}

// A claimant taken away for good by another claimant's handler during the
// same move is skipped, not called.
TEST_F(Input, AClaimantDestroyedByAnEarlierHandlerOfTheSameMoveIsSkipped) {
    Node* first = scene->add_child(Node::create(), 2);
    Node* second = scene->add_child(Node::create(), 1);
    auto l = std::make_unique<TouchListener>();
    l->on_began = [](Touch&) { return true; };
    l->on_moved = [this, second](Touch&) {
        log.push_back("first:moved");
        scene->detach_child(second).reset();
    };
    first->add_touch_listener(std::move(l));
    listen(second, "second", true);
    h.press(10, 10);
    h.move(20, 20);
    h.release(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "first:moved"}));
}

}  // namespace
