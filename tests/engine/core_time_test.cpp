// The fixed-step clock, one-shot timers and their lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "tests/support/EngineHarness.h"

using engine::Director;
using engine::Node;

namespace {

// Steps the director by hand and checks on which frame timers, update hooks and deferred calls
// run. The fixture starts an empty scene and keeps root as a plain pointer into it for hanging
// nodes and timers on. Here h.advance turns seconds into a whole number of frames and h.frame runs
// a single one, while callbacks note frame() to prove when they fired. Those callbacks capture
// test locals by reference, so a test must not run frames after such a local has gone out of
// scope.
class Clock : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    Node* root = nullptr;
    void SetUp() override {
        auto scene = engine::Scene::create();
        // Read before the move below, which leaves scene empty.
        root = scene.get();
        h.run(std::move(scene));
    }
    std::uint64_t frame() const { return Director::instance().frame_count(); }
};

TEST_F(Clock, AdvanceRunsRoundedFrameCountsAndStopsWhileInBackground) {
    Director& d = Director::instance();
    h.advance(1.0);
    EXPECT_EQ(frame(), 60u);
    h.advance(0.026);  // 1.56 frames -> 2
    EXPECT_EQ(frame(), 62u);
    // Elapsed time is counted in whole frames: 62 / 60 is about 1.033 s, although 1.026 s was
    // asked for.
    EXPECT_NEAR(d.elapsed(), 62.0 / 60.0, 1e-9);
    d.stop_animation();
    h.advance(1.0);
    EXPECT_EQ(frame(), 62u);
    EXPECT_FALSE(d.is_animating());
    d.start_animation();
    h.frame();
    // The second spent stopped is not made up: one frame after the restart gives 63, not 123.
    EXPECT_EQ(frame(), 63u);
    d.set_animation_interval(1.0 / 30.0);
    // At 1/30 s a frame, one second is 30 frames, so 63 becomes 93.
    h.advance(1.0);
    EXPECT_EQ(frame(), 93u);
}

TEST_F(Clock, TimerFiresOnTheFirstFrameThatReachesItsDelay) {
    struct Case {
        float delay;
        std::uint64_t frame;
    };
    // Delays round up to a frame: 0.51 s is 30.6 frames and fires on 31. Those that are whole
    // frames, such as 0.5 s or 10 s, must not slip one later through float rounding, and zero
    // still waits for frame 1.
    for (const Case c : {Case{0.0f, 1}, Case{1.0f / 60.0f, 1}, Case{0.5f, 30}, Case{0.51f, 31},
                         Case{6.0f, 360}, Case{10.0f, 600}}) {
        // Starts the frame count over, so each case can name an absolute frame. The case then
        // works on a scene of its own through n, not on the fixture's root.
        Director::instance().reset();
        auto scene = engine::Scene::create();
        Node* n = scene.get();
        h.run(std::move(scene));
        std::uint64_t fired_at = 0;
        float elapsed = 0;
        n->schedule_once("t", c.delay, [&](float e) {
            fired_at = frame();
            elapsed = e;
        });
        // The extra second lets a late or repeated firing show up as a wrong frame number.
        h.advance(c.delay + 1.0);
        EXPECT_EQ(fired_at, c.frame) << "delay " << c.delay;
        EXPECT_GE(elapsed + 1e-6f, c.delay);
    }
}

TEST_F(Clock, ASecondRequestForAPendingKeyKeepsTheFirstDueTime) {
    int calls = 0;
    std::uint64_t at = 0;
    auto fn = [&](float) {
        ++calls;
        at = frame();
    };
    root->schedule_once("set_touch_enable", 1.0f, fn);
    h.advance(0.5);
    root->schedule_once("set_touch_enable", 1.0f, fn);  // neither restarts nor duplicates
    // At frame 30, a restarted timer would move to frame 90 and this zero delay would fire on
    // frame 31. The checks below want a single call on frame 60.
    root->schedule_once("set_touch_enable", 0.0f, fn);
    EXPECT_TRUE(root->is_scheduled("set_touch_enable"));
    h.advance(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(at, 60u);
    // Firing frees the key for a new request.
    EXPECT_FALSE(root->is_scheduled("set_touch_enable"));

    // Other keys, and the same key on another node, are independent.
    Node* other = root->add_child(Node::create());
    int a = 0, b = 0;
    root->schedule_once("x", 0.1f, [&](float) { ++a; });
    other->schedule_once("x", 0.1f, [&](float) { ++b; });
    root->schedule_once("y", 0.1f, [&](float) { ++a; });
    // Twelve frames, enough for the six-frame delays. Had "x" been shared between the nodes, b
    // would stay 0.
    h.advance(0.2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(Clock, ZeroSecondTimerAskedFromATimerWaitsForTheNextFrame) {
    std::vector<std::uint64_t> fired;
    root->schedule_once("first", 0.0f, [&](float) {
        fired.push_back(frame());
        // Asking again for the firing key from its own callback is allowed.
        root->schedule_once("first", 0.0f, [&](float) { fired.push_back(frame()); });
    });
    // The timer asked for inside the callback is already due, yet must not run in this frame;
    // otherwise a callback that always asks again would never let the frame end.
    h.frame();
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{1}));
    h.frame();
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(Clock, TimersDieWithTheirNodeAndCanBeCancelled) {
    int fired = 0;
    Node* child = root->add_child(Node::create());
    Node* grandchild = child->add_child(Node::create());
    child->schedule_once("a", 0.1f, [&](float) { ++fired; });
    grandchild->schedule_once("b", 0.1f, [&](float) { ++fired; });
    root->schedule_once("c", 0.1f, [&](float) { ++fired; });
    root->schedule_once("d", 0.1f, [&](float) { ++fired; });
    root->unschedule("c");
    EXPECT_FALSE(root->is_scheduled("c"));
    // Takes the grandchild along, so "a" and "b" both go silent. Neither pointer may be used from
    // here on.
    root->remove_child(child);
    h.advance(0.5);
    EXPECT_EQ(fired, 1);  // only "d"

    // A node removed by another timer in the same frame never fires.
    Node* victim = root->add_child(Node::create());
    // Both timers are due on the same frame and "kill" was asked for first, so it runs first and
    // removes a node whose own timer is already due.
    root->schedule_once("kill", 0.1f, [&, victim](float) { root->remove_child(victim); });
    victim->schedule_once("late", 0.1f, [&](float) { ++fired; });
    h.advance(0.5);
    EXPECT_EQ(fired, 1);

    root->schedule_once("e", 0.1f, [&](float) { ++fired; });
    root->unschedule_all();
    h.advance(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(Clock, TimersDueInOneFrameFireInTheOrderTheyWereAskedFor) {
    // Delays 3, 2.4 and 2.5 frames long all come due on frame 3; a later
    // ask with a shorter delay must not jump the queue.
    std::vector<std::string> order;
    root->schedule_once("first", 0.05f, [&](float) { order.push_back("first"); });
    root->schedule_once("second", 0.04f, [&](float) { order.push_back("second"); });
    Node* other = root->add_child(Node::create());
    other->schedule_once("third", 0.0417f, [&](float) { order.push_back("third"); });
    // Two frames are short of even the 2.4-frame delay, so nothing may have fired yet.
    h.advance(2.0 / 60.0);
    EXPECT_TRUE(order.empty());
    h.frame();
    // "third" belongs to another node, so the order holds across the whole scene and not just
    // within one node.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));

    // A timer cancelled by one that fires before it in the same frame stays silent.
    order.clear();
    root->schedule_once("canceller", 0.1f, [&](float) {
        order.push_back("canceller");
        other->unschedule("cancelled");
    });
    // Due on the same frame as "canceller", so unscheduling has to work even on a timer whose turn
    // has come.
    other->schedule_once("cancelled", 0.1f, [&](float) { order.push_back("cancelled"); });
    h.advance(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"canceller"}));
}

TEST_F(Clock, ThousandsOfTimersWithCancellationsFireOnceEachOnTime) {
    // Enough cancelled timers that the dead are swept out of the queue
    // while the living ones still wait.
    constexpr int kNodes = 8, kPerNode = 400;
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) nodes.push_back(root->add_child(Node::create()));
    std::vector<int> fired(kNodes * kPerNode, 0);
    std::vector<std::uint64_t> at(kNodes * kPerNode, 0);
    // A delay of d frames fires on frame d (a 0 s one on the next frame).
    auto frames_of = [](int i) { return i % 97; };
    // For example, timer 100 has a delay of 100 % 97 = 3 frames and fires on frame 3, while timer
    // 97 has a delay of 0 and fires on frame 1.
    auto due_frame = [&](int i) { return std::uint64_t(std::max(1, frames_of(i))); };
    for (int i = 0; i < kNodes * kPerNode; ++i) {
        nodes[std::size_t(i % kNodes)]->schedule_once("t" + std::to_string(i),
                                                      float(frames_of(i)) / 60.0f, [&, i](float) {
                                                          ++fired[std::size_t(i)];
                                                          at[std::size_t(i)] = frame();
                                                      });
    }
    // Cancels 1067 of the 3200 timers. Removing node 5 silences 267 more, as 133 of its 400 are
    // already cancelled, which leaves 1866 to fire.
    for (int i = 0; i < kNodes * kPerNode; i += 3) {
        nodes[std::size_t(i % kNodes)]->unschedule("t" + std::to_string(i));
    }
    root->remove_child(nodes[5]);  // its timers die with it
    // 120 frames, past the longest delay of 96.
    h.advance(2.0);
    for (int i = 0; i < kNodes * kPerNode; ++i) {
        // Must mirror the two steps above: every third index was unscheduled, and indexes with
        // remainder 5 sat on the removed node.
        const bool cancelled = i % 3 == 0 || i % kNodes == 5;
        ASSERT_EQ(fired[std::size_t(i)], cancelled ? 0 : 1) << "timer " << i;
        if (!cancelled) {
            ASSERT_EQ(at[std::size_t(i)], due_frame(i)) << "timer " << i;
        }
    }
}

TEST_F(Clock, UpdateHookRunsEveryFrameWhileEnabled) {
    struct Ticker : Node {
        int ticks = 0;
        float total = 0;
        void update(float dt) override {
            ++ticks;
            total += dt;
        }
    };
    // add returns the pointer with its own type, so ticks and total can be read while the node
    // stays in the tree.
    auto* t = root->add(std::make_unique<Ticker>());
    t->set_update_enabled(true);
    h.advance(0.5);
    EXPECT_EQ(t->ticks, 30);
    // The total is a sum of 30 float steps, hence the tolerance.
    EXPECT_NEAR(t->total, 0.5f, 1e-4f);
    t->set_update_enabled(false);
    h.advance(0.5);
    EXPECT_EQ(t->ticks, 30);
    t->set_update_enabled(true);
    root->remove_child(t);  // gone: no more updates, no dangling entry
    h.advance(0.5);
}

TEST_F(Clock, DeferredWorkRunsAtTheEndOfTheFrame) {
    std::vector<int> order;
    root->schedule_once("t", 0.0f, [&](float) {
        // Queued before 1 is pushed, so the order {1, 2} shows that defer does not run its work at
        // once. A single h.frame() shows that it does not wait for the next frame either.
        Director::instance().defer([&] { order.push_back(2); });
        order.push_back(1);
    });
    h.frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
