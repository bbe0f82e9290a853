// Actions: exact end values, sequence and repeat timing, lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

// Runs actions on nodes of a live scene and checks the state they leave behind, their timing in
// frames and what happens when they are stopped or lose their node. SetUp hands a scene to the
// harness and keeps a plain pointer to it; node() hangs posed children under that root. A test
// gives a node its actions, moves time on with h.frame() or h.advance(seconds), then reads the
// node back. The expected counts rest on 60 frames to the second. The easing curves and the
// property blending are also checked directly, without a scene.
class Actions : public ::testing::Test {
protected:
    testing_support::EngineHarness h{testing_support::HarnessOptions{false, false, false}};
    Node* root = nullptr;
    void SetUp() override {
        auto scene = Scene::create();
        // The pointer has to be taken before the scene is moved into the harness, since the move
        // leaves the local one null.
        root = scene.get();
        h.run(std::move(scene));
    }
    // The tests repeat these start values in their expectations, such as 13 + 90 degrees or 0.37 +
    // 0.5 scale, so a change here has to be carried through to them. The parent holds the node;
    // callers get a plain pointer.
    Node* node() {
        Node* n = root->add_child(Node::create());
        n->set_position(10.3f, -7.1f);
        n->set_scale(0.37f);
        n->set_rotation(13.0f);
        n->set_opacity(17);
        return n;
    }
};

// One row of the table: make builds a fresh action for the row's node, check inspects that node
// after the action has ended, and name labels a failure.
struct EndCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<void(Node&)> check;
};

TEST_F(Actions, EveryActionEndsOnExactlyItsTargetEasedOrNot) {
    const float d = 0.73f;  // not a whole number of frames
    std::vector<EndCase> cases = {
        {"move_to",
         [=] {
             return act::move_to(d, {100.1f, 200.7f});
         },
         [](Node& n) {
             EXPECT_EQ(n.position(), (Vec2{100.1f, 200.7f}));
         }},
        {"move_by",
         [=] {
             return act::move_by(d, {0.1f, -3.3f});
         },
         [](Node& n) {
             // Compared without tolerance, so the tween has to finish on start plus offset worked
             // out in one float addition; summing small per-frame steps could miss it by a
             // rounding error.
             EXPECT_EQ(n.position(), (Vec2{10.3f + 0.1f, -7.1f - 3.3f}));
         }},
        {"scale_to", [=] { return act::scale_to(d, 1.0f); },
         [](Node& n) {
             EXPECT_EQ(n.scale(), (Vec2{1.0f, 1.0f}));
         }},
        {"scale_to_axes", [=] { return act::scale_to(d, 0.0f, 1.3f); },
         [](Node& n) {
             EXPECT_EQ(n.scale(), (Vec2{0.0f, 1.3f}));
         }},
        {"rotate_to", [=] { return act::rotate_to(d, -45.0f); },
         [](Node& n) { EXPECT_EQ(n.rotation(), -45.0f); }},
        {"rotate_to_wrapping", [=] { return act::rotate_to(d, 350.0f); },
         [](Node& n) { EXPECT_EQ(n.rotation(), 350.0f); }},
        {"rotate_by", [=] { return act::rotate_by(d, 90.0f); },
         [](Node& n) { EXPECT_EQ(n.rotation(), 13.0f + 90.0f); }},
        {"fade_to", [=] { return act::fade_to(d, 255); },
         [](Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        {"back_out_scale", [=] { return act::eased(ease::back_out, act::scale_to(d, 1.0f)); },
         [](Node& n) {
             EXPECT_EQ(n.scale(), (Vec2{1.0f, 1.0f}));
         }},
        {"back_in_out_move",
         [=] {
             return act::eased(ease::back_in_out, act::move_to(d, {5.5f, 6.6f}));
         },
         [](Node& n) {
             EXPECT_EQ(n.position(), (Vec2{5.5f, 6.6f}));
         }},
        {"back_out_rotate_by",
         [=] { return act::eased(ease::back_out, act::rotate_by(d, -30.0f)); },
         [](Node& n) { EXPECT_EQ(n.rotation(), 13.0f - 30.0f); }},
        {"hide", [] { return act::hide(); }, [](Node& n) { EXPECT_FALSE(n.is_visible()); }},
        {"sequence_of_scales",
         [=] {
             return act::sequence(act::scale_to(d, 1.2f), act::delay(0.01f),
                                  act::scale_to(d, 0.0f));
         },
         [](Node& n) {
             EXPECT_EQ(n.scale(), (Vec2{0.0f, 0.0f}));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        n->run_action(c.make());
        // Longer than the slowest row, the sequence of 0.73 + 0.01 + 0.73 = 1.47 s, so each action
        // has ended and the count of running actions must be back to zero.
        h.advance(2.0);
        c.check(*n);
        EXPECT_EQ(n->number_of_running_actions(), 0u);
    }
    // Showing is tested apart from the table because it needs a node that starts hidden; on a
    // visible one the check would pass even if the action did nothing.
    Node* n = node();
    n->set_visible(false);
    n->run_action(act::show());
    h.frame();
    EXPECT_TRUE(n->is_visible());
}

TEST_F(Actions, EasingCurvesOvershootButStartAndEndExactly) {
    EXPECT_EQ(ease::back_out(0.0f), 0.0f);
    EXPECT_EQ(ease::back_out(1.0f), 1.0f);
    EXPECT_EQ(ease::back_in_out(0.0f), 0.0f);
    EXPECT_EQ(ease::back_in_out(1.0f), 1.0f);
    EXPECT_GT(ease::back_out(0.7f), 1.0f);     // overshoots before settling
    EXPECT_LT(ease::back_in_out(0.1f), 0.0f);  // pulls back first
    EXPECT_NEAR(ease::back_in_out(0.5f), 0.5f, 1e-6f);

    // Mid-way the eased node really overshoots.
    Node* n = node();
    // Going from 0 to 1 makes the scale equal to the curve's own value, so the peak can be
    // compared with the curve directly. It is already about 1.088 half way, above the 1.05 asked
    // for below.
    n->set_scale(0.0f);
    n->run_action(act::eased(ease::back_out, act::scale_to(1.0f, 1.0f)));
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        h.frame();
        peak = std::max(peak, n->scale_x());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(n->scale(), (Vec2{1.0f, 1.0f}));
}

TEST(Easing, CurvesMatchTheirKnownValues) {
    struct Point {
        float (*curve)(float);
        float t, want;
    };
    // The in-out curve is symmetric about its middle: its values at 0.25 and 0.75 add up to 1. The
    // last two points lie outside 0 to 1 and show that the input is held to that range.
    const Point points[] = {
        {ease::back_out, 0.25f, 0.8174097f},    {ease::back_out, 0.5f, 1.0876975f},
        {ease::back_out, 0.75f, 1.0641366f},    {ease::back_in_out, 0.25f, -0.0996818f},
        {ease::back_in_out, 0.75f, 1.0996818f}, {ease::back_out, -0.5f, 0.0f},
        {ease::back_in_out, 1.5f, 1.0f},
    };
    for (const Point& p : points) EXPECT_NEAR(p.curve(p.t), p.want, 1e-6f) << "t = " << p.t;
}

TEST(PropertyBlend, AnglesTurnTheShortWayAndLevelsStayInRange) {
    struct Turn {
        float from, to, t, want;
    };
    // From 10 to 350 is 340 degrees forwards or 20 backwards, so half way is 10 - 10 = 0. The
    // result is not wrapped: 350 to 10 passes through 360, not 0. Whole turns drop out, so 0 to
    // 720 does not move.
    for (const Turn& c : std::initializer_list<Turn>{{0, 90, 0.5f, 45},
                                                     {10, 350, 0.5f, 0},
                                                     {350, 10, 0.5f, 360},
                                                     {-170, 170, 0.5f, -180},
                                                     {0, 720, 0.5f, 0}})
        EXPECT_NEAR(property::short_turn(c.from, c.to, c.t), c.want, 1e-4f)
            << c.from << " -> " << c.to;
    // Opacity rounds to the nearest level and an overshooting ease cannot wrap it.
    EXPECT_EQ(property::blend<std::uint8_t>(0, 255, 0.5f), 128);
    // 100 + 155 * 1.2 is 286, which cut to eight bits would be 30, a nearly transparent node at
    // the height of the overshoot.
    EXPECT_EQ(property::blend<std::uint8_t>(100, 255, 1.2f), 255);
    // The same at the lower end: 10 - 10 * 1.5 is -5 and has to stop at 0.
    EXPECT_EQ(property::blend<std::uint8_t>(10, 0, 1.5f), 0);
    EXPECT_FALSE(property::blend<bool>(false, true, 0.99f));  // a switch flips only at the end
}

// Any getter/setter pair of a node is one line away from being animated.
using ScaleX = NodeProperty<float, &Node::scale_x, &Node::set_scale_x>;
// Holds when act::by<P> can be called with a value of the property. For it to be false, act::by
// must rule the property out in its declaration; an assertion inside its body would not be seen
// here.
template <class P>
concept TweensBy = requires(typename P::value_type v) {
    act::by<P>(1.0f, v);
};
static_assert(TweensBy<ScaleX> && TweensBy<property::Position> && TweensBy<property::Scale>);
static_assert(!TweensBy<property::Opacity> && !TweensBy<property::Visible>,
              "no by-tween on levels or switches");

TEST_F(Actions, PropertyTweensEndExactlyAndByTweensCountFromWhereTheyStart) {
    Node* n = node();
    n->run_action(act::to<ScaleX>(0.73f, 1.0f));
    h.advance(1.0);
    EXPECT_EQ(n->scale_x(), 1.0f);
    EXPECT_EQ(n->scale_y(), 0.37f) << "the other axis is left alone";

    // A by-tween counts from the value when it starts, not when it was built.
    Node* m = node();
    m->run_action(act::sequence(act::move_to(0.2f, {50.0f, 0.0f}), act::by<ScaleX>(0.3f, 0.5f),
                                act::move_by(0.31f, {0.1f, 2.5f})));
    h.advance(1.0);
    // Had the last move taken its origin when the sequence began, it would end at (10.4, -4.6)
    // instead of counting on from (50, 0).
    EXPECT_EQ(m->position(), (Vec2{50.0f + 0.1f, 2.5f}));
    EXPECT_EQ(m->scale_x(), 0.37f + 0.5f);

    // A uniform scale-to takes each axis from where it stood, at one pace.
    Node* u = node();
    u->set_scale(0.2f, 0.6f);
    u->run_action(act::scale_to(1.0f, 1.0f));
    h.advance(0.5);
    // Recovers the progress from the x axis, which has 0.8 to go, and applies it to y, which has
    // 0.4 to go. At half way x would be 0.6 and y 0.8.
    const float t = (u->scale_x() - 0.2f) / 0.8f;
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    EXPECT_NEAR(u->scale_y(), 0.6f + 0.4f * t, 1e-5f);
    h.advance(0.6);
    EXPECT_EQ(u->scale(), (Vec2{1.0f, 1.0f}));

    // A copy starts afresh from its own node's value.
    auto turn = act::rotate_by(0.5f, 30.0f);
    Node* a = node();
    Node* b = node();
    b->set_rotation(-100.0f);
    // The clone has to be made before the original is moved into b, which leaves turn null.
    a->run_action(turn->clone());
    b->run_action(std::move(turn));
    h.advance(1.0);
    EXPECT_EQ(a->rotation(), 13.0f + 30.0f);
    EXPECT_EQ(b->rotation(), -100.0f + 30.0f);

    // Each round of a repeated by-tween starts where the last one left off.
    Node* r = node();
    r->run_action(act::repeat_forever(act::by<ScaleX>(0.25f, 1.0f)));
    h.advance(1.0);
    // Four rounds fit in the second, each adding 1. Rounds that all began from the first start
    // value would end at 1.37. The tolerance allows for rounding carried from round to round.
    EXPECT_NEAR(r->scale_x(), 0.37f + 4.0f, 1e-4f);
}

TEST_F(Actions, SideBySideTurnsComposeAndATurnToGoesTheShortWay) {
    // The settings gear opened and closed again mid-turn comes back to rest.
    Node* n = node();
    n->run_action(act::rotate_by(0.5f, 180.0f));
    // Half way through, the node stands near 103 degrees and both turns then run together. Each
    // must add its own change to the rotation; if the second wrote its start plus offset outright,
    // the node would end at 103 - 180 = -77.
    h.advance(0.25);
    n->run_action(act::rotate_by(0.5f, -180.0f));
    h.advance(1.0);
    EXPECT_NEAR(n->rotation(), 13.0f, 1e-3f);

    Node* m = node();  // at 13 degrees
    m->run_action(act::rotate_to(1.0f, 350.0f));
    float lowest = 13.0f, highest = 13.0f;
    // Stops one frame short of the end, because the last frame sets 350 outright and would spoil
    // the highest value. After 59 of 60 frames the turn of -23 degrees has reached about -9.6,
    // hence the tolerance of 0.5.
    for (int i = 0; i < 59; ++i) {
        h.frame();
        lowest = std::min(lowest, m->rotation());
        highest = std::max(highest, m->rotation());
    }
    EXPECT_EQ(highest, 13.0f) << "backwards through 0, not forwards through 180";
    EXPECT_NEAR(lowest, -10.0f, 0.5f);
    h.frame();
    EXPECT_EQ(m->rotation(), 350.0f);
}

TEST_F(Actions, SequenceStepsFollowEachOtherOnTime) {
    Node* n = node();
    std::vector<std::uint64_t> calls;
    // Notes the frame in which a call step runs. The expected numbers are absolute, so they also
    // need the director's count to start from zero for this test.
    auto mark = [&] { calls.push_back(Director::instance().frame_count()); };
    n->run_action(act::sequence(act::delay(0.5f), act::call(mark), act::move_to(0.25f, {1, 1}),
                                act::call(mark), act::delay(1.0f), act::call(mark)));
    h.advance(3.0);
    // Half a second is 30 frames, the move adds 15 and the last delay 60. The calls take no frame
    // of their own; each runs in the frame in which the step before it ends.
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{30, 45, 105}));
}

TEST_F(Actions, RepeatForeverOfASequenceDoesNotDrift) {
    Node* n = node();
    int ticks = 0;
    // 0.3 s is 18 frames; with leftover carried 100 cycles take exactly 1800 frames.
    n->run_action(act::repeat_forever(
        act::sequence(act::rotate_by(0.1f, 10.0f), act::delay(0.2f), act::call([&] { ++ticks; }))));
    h.advance(30.0);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(n->number_of_running_actions(), 1u);
    // An odd period still averages out: 0.07 s over 7 s is 100 periods.
    Node* m = node();
    // 0.07 s is 4.2 frames. If the leftover were dropped, each period would take 5 frames and the
    // 420 frames of 7 s would give only 84 ticks.
    int ticks2 = 0;
    m->run_action(
        act::repeat_forever(act::sequence(act::delay(0.07f), act::call([&] { ++ticks2; }))));
    h.advance(7.0);
    EXPECT_NEAR(ticks2, 100, 1);
    // A zero-length body runs once a frame rather than hanging.
    int spins = 0;
    node()->run_action(act::repeat_forever(act::call([&] { ++spins; })));
    h.advance(0.5);
    EXPECT_EQ(spins, 30);
}

TEST_F(Actions, SideBySideMovesComposeAndStopAllStopsEverything) {
    Node* n = node();
    n->set_position(0, 0);
    n->run_action(act::move_by(0.5f, {100, 0}));
    n->run_action(act::move_by(1.0f, {0, 50}));
    n->run_action(act::rotate_to(1.0f, 90));
    EXPECT_EQ(n->number_of_running_actions(), 3u);
    // The first move ends half way through the second. Both offsets survive only if each move adds
    // its change to the position instead of writing a position of its own.
    h.advance(1.0);
    EXPECT_NEAR(n->position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(n->position().y, 50.0f, 1e-4f);
    EXPECT_EQ(n->rotation(), 90.0f);

    // run_action takes the action over and returns a plain pointer, which serves as the handle for
    // stopping this one action while it runs.
    Action* a = n->run_action(act::move_by(1.0f, {10, 0}));
    n->run_action(act::scale_to(1.0f, 3.0f));
    h.advance(0.5);
    n->stop_action(a);
    EXPECT_EQ(n->number_of_running_actions(), 1u);
    n->stop_all_actions();
    EXPECT_EQ(n->number_of_running_actions(), 0u);
    // Taken with both actions stopped part way, so that any later step by either would show as a
    // difference from these values.
    const Vec2 p = n->position();
    const Vec2 s = n->scale();
    h.advance(1.0);
    EXPECT_EQ(n->position(), p);
    EXPECT_EQ(n->scale(), s);
}

TEST_F(Actions, ARunningActionIsFoundByItsTagUntilItEndsOrStops) {
    Node* n = node();
    auto grow = act::scale_to(0.5f, 1.0f);
    // The tag is set before the action is handed over, since grow is null after the move.
    grow->set_tag(7);
    Action* a = n->run_action(std::move(grow));
    auto move = act::move_by(1.0f, {10, 0});
    move->set_tag(8);
    n->run_action(std::move(move));
    EXPECT_EQ(n->action_by_tag(7), a);
    EXPECT_EQ(n->action_by_tag(9), nullptr);
    // Ends the half-second scale while the one-second move is still running, so one tag must be
    // gone and the other still found.
    h.advance(0.5);
    EXPECT_EQ(n->action_by_tag(7), nullptr) << "finished";
    ASSERT_NE(n->action_by_tag(8), nullptr);
    n->stop_action(n->action_by_tag(8));
    EXPECT_EQ(n->action_by_tag(8), nullptr) << "stopped";
}

TEST_F(Actions, ActionsDieWithTheirNodeEvenMidSequence) {
    int after = 0;
    Node* n = node();
    Node* child = n->add_child(Node::create());
    // This turn has no end of its own, so it can stop only by going away with its node when the
    // parent is removed.
    child->run_action(act::repeat_forever(act::rotate_by(0.1f, 5)));
    // The node removes itself from inside its own sequence.
    n->run_action(act::sequence(act::delay(0.1f), act::call([n] { n->remove_from_parent(); }),
                                act::call([&] { ++after; }), act::move_to(1.0f, {0, 0})));
    // Runs past the 0.1 s delay, so the removal happens while the sequence is being stepped. The
    // steps after it must not run, and n is not used again from here on.
    h.advance(0.2);
    EXPECT_TRUE(root->children().empty());
    h.advance(1.0);
    EXPECT_EQ(after, 0);

    // stop_all_actions from inside one of the node's own actions.
    Node* m = node();
    // The counter carries on from the first half and must still be zero: stopping everything from
    // inside a step also drops the remaining steps of that same sequence.
    m->run_action(
        act::sequence(act::call([m] { m->stop_all_actions(); }), act::call([&] { ++after; })));
    m->run_action(act::move_to(1.0f, {50, 50}));
    h.advance(1.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(m->number_of_running_actions(), 0u);
}

TEST_F(Actions, ActionsStartedDuringAFrameTakeTheirFirstStepOnTheNext) {
    Node* n = node();
    n->set_position(0, 0);
    // The zero delay makes the callback fire within the next frame, so the move is added while
    // that frame is being processed.
    n->schedule_once("go", 0.0f, [n](float) { n->run_action(act::move_by(1.0f, {60, 0})); });
    h.frame();
    EXPECT_EQ(n->position().x, 0.0f);
    h.advance(0.5);
    // 60 units in 60 frames is one unit a frame, so 30 frames after the starting one give 30. A
    // step taken in the starting frame itself would give 31.
    EXPECT_NEAR(n->position().x, 30.0f, 1e-3f);
    h.advance(0.5);
    EXPECT_EQ(n->position().x, 60.0f);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelay) {
    // mkdtemp replaces the X's in place, so dir holds the real directory name afterwards.
    std::string dir = ::testing::TempDir() + "/anim-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (int i = 1; i <= 3; ++i) {
        Image img;
        // Widths of 10, 20 and 30 let the size check at the end tell which image is showing.
        img.width = 10 * i;
        img.height = 5;
        img.pixels.assign(static_cast<std::size_t>(img.width) * 5 * 4, 200);
        ASSERT_TRUE(img.save_png(dir + "/f" + std::to_string(i) + ".png"));
    }
    // Has to come before the sprite is created, because the images are named without their
    // directory.
    engine::FileUtils::instance().set_asset_dirs({dir});
    auto* s = root->add(Sprite::create("f1.png"));
    s->run_action(act::repeat_forever(act::animate({"f1.png", "f2.png", "f3.png"}, 0.1f)));
    std::vector<std::string> seen;
    // At 0.1 s an image stays for 6 frames, so 35 frames cover five full turns and 5 frames of the
    // sixth. That stops just before a third cycle would bring f1.png back.
    for (int i = 0; i < 35; ++i) {
        h.frame();
        // Records a name only when it changes, which turns the per-frame readings into the order
        // of the images.
        if (seen.empty() || seen.back() != s->texture_file()) seen.push_back(s->texture_file());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"f1.png", "f2.png", "f3.png", "f1.png", "f2.png",
                                              "f3.png"}));
    EXPECT_EQ(s->content_size().width, 30.0f);  // the rectangle follows each frame's image
    std::filesystem::remove_all(dir);
}

}  // namespace
