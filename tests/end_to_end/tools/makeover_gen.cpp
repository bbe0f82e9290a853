// lumetta-makeover-gen: plays the whole makeover in-process on the real
// scenes (headless harness, fixed clock) and writes what it did as a
// --script file. Every point comes from the running scene: the tools' panel
// icons, tip targets and targets, the styling scenes' buttons and
// thumbnails, the photo view's buttons, all read from the nodes the layout
// tables built with the art pack's image sizes. Run it again whenever the
// layouts or the art pack change:
//
//   lumetta-makeover-gen OUT.script [--assets DIR]
//
// The script uses whole design points and waits that are whole frames, so
// lumetta-glowup --script replays exactly what happened here.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/desktop/ScriptRunner.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/Loading_Screen.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Node;
using engine::Vec2;
using lumetta::CareScene;

// The length of one harness frame. generate() gives the same value to the director, so a frame
// count times kFrame is the game time that passed, and every wait in the script comes out of this
// conversion.
constexpr double kFrame = 1.0 / 60.0;

// Whole design points: the harness is fed the same integers that go into the script, so no
// rounding can come between the run and its replay.
struct Point {
    int x = 0, y = 0;
};

// Counts what went wrong. The run carries on where it can and the script is still written; main()
// turns a count above zero into exit code 1.
int problems = 0;

void problem(const std::string& what) {
    ++problems;
    std::fprintf(stderr, "makeover-gen: %s\n", what.c_str());
}

/// Where a node's box centre lies in design (world) space.
Vec2 world_center(const Node* node) {
    // bounding_box() is in the parent's space, so the centre is converted through the parent and
    // not through the node itself. A node without a parent is taken to be in world space already.
    const engine::Rect b = node->bounding_box();
    const Vec2 c{b.origin.x + b.size.width / 2.0f, b.origin.y + b.size.height / 2.0f};
    return node->parent() != nullptr ? node->parent()->convert_to_world_space(c) : c;
}

// Rounds to the nearest whole point, halves away from zero: 383.5 becomes 384 and -0.5 becomes -1.
Point whole(Vec2 p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

bool on_screen(Point p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }

// Scenes can switch the event dispatcher off for a while. The steps below check this before they
// touch, because a touch that reaches nothing would still be written to the script.
bool input_on() { return engine::Director::instance().event_dispatcher().is_enabled(); }

/// Drives the harness and writes each step in the script's own terms: an
/// input command is the event and then one frame; a wait is whole frames.
class Writer {
public:
    explicit Writer(testing_support::GameHarness& h) : h_(h) {}

    // The pending wait is written first, so the comment stands after the frames that were run
    // before it.
    void comment(const std::string& text) {
        flush_wait();
        out_ += "\n# " + text + "\n";
    }
    void marker(const std::string& name) {
        flush_wait();
        out_ += "# @shot " + name + "\n";
    }
    // Runs the frames at once but only adds them to pending_, so waits that follow each other
    // become one command: 12 frames from wait_until() and then wait(0.5) give 42 frames, written
    // as a single 0.7 s wait.
    void frames(long long n) {
        for (long long i = 0; i < n; ++i) h_.frame();
        pending_ += n;
    }
    void wait(double seconds) { frames(std::llround(seconds / kFrame)); }
    /// Frames until `done` holds (at most `max_seconds`); false on timeout.
    bool wait_until(const std::function<bool()>& done, double max_seconds) {
        // The limit in whole frames, 300 for 5 s. The condition is tested before each frame and
        // once more after the last, so a condition that already holds costs no frame and writes no
        // wait.
        const long long cap = std::llround(max_seconds / kFrame);
        for (long long i = 0; i < cap; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    void tap(Point p) {
        flush_wait();
        h_.tap(float(p.x), float(p.y));
        line(desktop::ScriptCommand::Tap, p);
        last_ = p;
    }
    void down(Point p) { event(desktop::ScriptCommand::Down, p, engine::TouchPhase::Began); }
    void move(Point p) { event(desktop::ScriptCommand::Move, p, engine::TouchPhase::Moved); }
    void up(Point p) { event(desktop::ScriptCommand::Up, p, engine::TouchPhase::Ended); }
    // Lifts the finger where the last tap, down, move or up was, so a release adds no movement of
    // its own.
    void up() { up(last_); }
    void back() {
        flush_wait();
        h_.back();
        desktop::ScriptCommand c;
        c.kind = desktop::ScriptCommand::Back;
        command(c);
    }
    // Call this last: it flushes the trailing wait, which would otherwise be missing from the end
    // of the script.
    const std::string& text() {
        flush_wait();
        return out_;
    }

private:
    // Plays one touch event with finger 0. The wait run so far is written before it, then come the
    // event and exactly one frame, matching the one frame an input command takes on replay.
    // Without that frame the script and this run would drift apart.
    void event(desktop::ScriptCommand::Kind kind, Point p, engine::TouchPhase phase) {
        flush_wait();
        engine::Director::instance().dispatch_touch(phase, 0, {float(p.x), float(p.y)});
        h_.frame();
        line(kind, p);
        last_ = p;
    }
    void line(desktop::ScriptCommand::Kind kind, Point p) {
        desktop::ScriptCommand c;
        c.kind = kind;
        c.from = {float(p.x), float(p.y)};
        command(c);
    }
    void command(const desktop::ScriptCommand& c) { out_ += desktop::format_command(c) + "\n"; }
    // Turns the frames run since the last command into one wait, for example 42 frames into 0.7 s.
    // With nothing pending it writes nothing, so each output method can call it first.
    void flush_wait() {
        if (pending_ == 0) return;
        desktop::ScriptCommand c;
        c.kind = desktop::ScriptCommand::Wait;
        c.seconds = double(pending_) * kFrame;
        command(c);
        pending_ = 0;
    }
    testing_support::GameHarness& h_;
    std::string out_;
    // Frames already run in the harness but not yet written to out_.
    long long pending_ = 0;
    Point last_{};
};

// The running scene's first child as a T, or null when there is no scene, the scene is empty or
// the layer is of another type. Callers also use the null as a sign that a screen has been left.
template <class T>
T* screen() {
    engine::Scene* s = engine::Director::instance().running_scene();
    if (s == nullptr || s->children().empty()) return nullptr;
    return dynamic_cast<T*>(s->children().front().get());
}

std::string screen_name() {
    engine::Scene* s = engine::Director::instance().running_scene();
    if (s == nullptr || s->children().empty()) return "(none)";
    return s->children().front()->class_name();
}

// Like screen(), but a mismatch is reported along with the name of the layer found. The null is
// still returned, so the caller must skip its part.
template <class T>
T* expect_screen(const char* what) {
    T* s = screen<T>();
    if (s == nullptr) problem(std::string("expected ") + what + ", found " + screen_name());
    return s;
}

// ---- care scenes ------------------------------------------------------------

/// One target of a stage: the tool is rubbed over it until `engaged` holds
/// (its change has started or ended, whichever lets the tool move on).
struct Target {
    // Where the tool is aimed. The node that `engaged` watches may be another one: the nail
    // shampoo is aimed at a hand while the lather's scale is watched.
    const Node* node;
    std::function<bool()> engaged;
    const Node* contact = nullptr;  // the tool's box that touches it (null: the tool's active box)
};

struct StagePlan {
    const char* name;
    std::vector<Target> targets;
    /// After the targets: where the tool rests (moving) until the stage ends;
    /// null moves it off the girl.
    const Node* settle_on = nullptr;
    // The longest time the tool is kept moving after the targets, one move a frame: 3 s are at
    // most 180 moves. Stages that end by a timer need more than their timer's length.
    double settle_seconds = 3.0;
    /// When a contact lets the tool go (the tool leaves the hand), how long
    /// to wait for the stage to end before picking it up again.
    double dropped_wait = 0.7;
};

bool has_actions(const Node* n) { return n->number_of_running_actions() > 0; }
// An exact comparison: it holds only once the scale has landed on v, not while it is close to it.
bool scale_is(const Node* n, float v) { return n->scale_x() == v && n->scale_y() == v; }

// Holds only at full opacity, so the tool stays on the target until the fade has finished.
std::function<bool()> faded_in(const Node* n) {
    return [n] { return n->opacity() == 255; };
}
std::function<bool()> faded_out(const Node* n) {
    return [n] { return n->opacity() == 0 || !n->is_visible(); };
}
// Holds as soon as any action runs on the node, so the tool can move on while the change plays
// out, and also afterwards, when the scale has reached v.
std::function<bool()> scaling_to(const Node* n, float v) {
    return [n, v] { return has_actions(n) || scale_is(n, v); };
}
// For targets whose own state does not tell when to stop: the tool is rubbed until the stage
// advances, the tool leaves the hand or the tries run out.
std::function<bool()> never() {
    return [] { return false; };
}

/// Plays one stage of a care scene: waits for input and the panel, picks the
/// tool up from its icon, rubs it over each target, then keeps it moving
/// until the stage completes. True when the stage ended.
bool play_stage(Writer& w, CareScene& scene, int stage, const StagePlan& plan) {
    // The end of a stage is read from the scene's current stage number moving away from this one.
    const auto advanced = [&] { return scene.tool_needto_use != stage; };
    w.comment(std::string(screen_name()) + " stage " + std::to_string(stage) + ": " + plan.name);
    const CareScene::Tool& tool = scene.tool(stage);
    // Each round is one pick-up of the tool. A new round starts when the tool was dropped, or was
    // released after the settling time, and the stage is still current; after four rounds the
    // stage is given up.
    for (int round = 0; round < 4 && !advanced(); ++round) {
        // The panel must have stopped sliding, because the icon's position is read right after
        // this and the finger goes down there.
        w.wait_until([&] { return input_on() && !has_actions(scene.tool_panel) && !advanced(); },
                     5.0);
        if (advanced()) break;
        const Point pick = whole(world_center(tool.pickup_box()));
        if (!on_screen(pick)) {
            problem(std::string(plan.name) + ": the tool's icon is off screen at " +
                    std::to_string(pick.x) + "," + std::to_string(pick.y));
        }
        w.down(pick);
        // The pick-up is checked after the frame that follows the touch. On failure the finger is
        // lifted, so that no held touch is carried into the next steps.
        if (scene.tool_using != stage) {
            problem(std::string(plan.name) + ": touching its icon did not pick the tool up");
            w.up();
            return false;
        }
        w.move(pick);  // brings a tool picked up on a later panel page under the finger
        // The tool's boxes keep their offsets from the finger while it moves.
        const Vec2 finger{float(pick.x), float(pick.y)};
        // The tool follows the finger, so the finger has to aim beside the target. With the finger
        // at (158, 180) and the box centre at (148, 240) the offset is (-10, 60); to bring the box
        // onto (395, 599) the finger goes to (405, 539).
        const Vec2 active_offset = world_center(tool.active()) - finger;
        const Vec2 hand_offset = world_center(tool.in_hand) - finger;
        // A null contact means the tool's active box. Any contact other than that box is taken to
        // move with the tool in hand, so the hand offset is used for it.
        const auto offset_of = [&](const Node* contact) {
            return contact == nullptr || contact == tool.active() ? active_offset : hand_offset;
        };
        bool dropped = false;
        for (const Target& t : plan.targets) {
            if (advanced() || dropped) break;
            // Targets dealt with in an earlier round, or touched in passing, are skipped. This
            // lets a new pick-up go on where the last one stopped.
            if (t.engaged()) continue;
            const Point at = whole(world_center(t.node) - offset_of(t.contact));
            // At most 400 passes, each a single move or a wait for input. The finger alternates
            // one point to either side of the aim, such as x 406 and 404 for an aim of 405, so
            // each move differs from the one before.
            for (int k = 0; k < 400 && !t.engaged() && !advanced(); ++k) {
                if (!input_on()) {
                    w.wait_until(input_on, 3.0);
                    continue;
                }
                w.move({at.x + (k % 2 == 0 ? 1 : -1), at.y});
                // The scene took the tool out of the hand while the stage is still current. If the
                // stage has advanced as well, losing the tool is its normal end and not a drop.
                if (scene.tool_using != stage && !advanced()) {
                    dropped = true;
                    break;
                }
            }
            // Reported without leaving the loop: the remaining targets are still tried, and the
            // check at the end decides whether the stage ended.
            if (!t.engaged() && !advanced() && !dropped) {
                problem(std::string(plan.name) + ": a target did not answer the tool");
            }
        }
        // A drop may be the contact that finishes the stage after a short animation, so its end is
        // awaited first. If it does not come, the loop picks the tool up again.
        if (dropped) {
            w.up();
            w.wait_until(advanced, plan.dropped_wait);
            continue;
        }
        const long long cap = std::llround(plan.settle_seconds / kFrame);
        // Aimed with the active box's offset. The empty point for a null settle_on is never moved
        // to, since `on` below is then false.
        const Point rest = plan.settle_on != nullptr
                               ? whole(world_center(plan.settle_on) - active_offset)
                               : Point{};
        // Frames with input off count against the limit too, so settle_seconds bounds the whole
        // phase: 8 s are 480 passes.
        for (long long k = 0; k < cap && !advanced(); ++k) {
            if (!input_on()) {
                w.frames(1);
                continue;
            }
            // A target touched on every move keeps restarting its change, so
            // the tool rests off the girl and comes back to it now and then.
            const bool on = plan.settle_on != nullptr && k % 40 == 39;
            // Passes 39, 79, 119 and so on go to the resting target; the others go to x -299 or
            // -301 at y 1400, outside the 768 x 1024 screen. These are still moves of the held
            // tool, which the stages timed from their first move are given.
            w.move(on ? rest : Point{-300 + (k % 2 == 0 ? 1 : -1), 1400});
            if (scene.tool_using != stage && !advanced()) break;
        }
        w.up();
    }
    if (!advanced()) {
        problem(std::string(screen_name()) + " stage " + std::to_string(stage) + " (" + plan.name +
                ") did not end");
        return false;
    }
    return true;
}

/// Plays every stage of a care scene with its plans.
bool play_care(Writer& w, CareScene& scene, const std::vector<StagePlan>& plans) {
    bool all = true;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // Stages count from 1 and plans from 0, so plan i plays stage i + 1. If the scene stands
        // at another stage, each later plan would use the wrong tool, so the scene is given up
        // here.
        if (scene.tool_needto_use != int(i) + 1) {
            problem(std::string(screen_name()) + ": stage " +
                    std::to_string(scene.tool_needto_use) + " is current, expected " +
                    std::to_string(i + 1));
            return false;
        }
        if (!play_stage(w, scene, int(i) + 1, plans[i])) {
            all = false;
            break;  // the rest of this scene cannot be reached
        }
    }
    // Past its last stage a scene stands at stage_count() + 1, which is 7 after the nail spa's six
    // plans if it has six stages. This catches a scene that has gained a stage without a plan for
    // it.
    if (all && scene.tool_needto_use != scene.stage_count() + 1) {
        problem(std::string(screen_name()) + " did not reach its end");
        all = false;
    }
    return all;
}

// The order of the plans is the order of the stages, since play_care() matches them by position.
// The plans hold plain pointers to the scene's nodes, so they may be used only while that scene is
// running.
std::vector<StagePlan> face_plans(spa_screen_playarea& s) {
    std::vector<StagePlan> p;
    p.push_back({"applier: the face mask on", {{s.face_mask, faded_in(s.face_mask)}}});
    p.push_back({"shower: the mask off", {{s.face_mask, faded_out(s.face_mask)}}});
    p.push_back({"eye dark part remover",
                 {{s.left_dark_part, faded_out(s.left_dark_part)},
                  {s.right_dark_part, faded_out(s.right_dark_part)}}});
    // Here a hair counts as done only when its scale is 0, so the tool stays until it is gone. The
    // pimples and red rims below let the tool move on as soon as their change starts. The node
    // arrays are used from index 1.
    StagePlan tweezers{"tweezers: six brow hairs", {}};
    for (int i = 1; i <= 6; ++i)
        tweezers.targets.push_back(
            {s.brow_hair[i], [n = s.brow_hair[i]] { return scale_is(n, 0); }});
    p.push_back(tweezers);
    StagePlan pimples{"pimple remover: six pimples", {}};
    for (int i = 1; i <= 6; ++i)
        pimples.targets.push_back({s.pimple[i], scaling_to(s.pimple[i], 0)});
    p.push_back(pimples);
    StagePlan dots{"pimple dot remover: six red rims", {}};
    for (int i = 1; i <= 6; ++i)
        dots.targets.push_back({s.pimple_red[i], scaling_to(s.pimple_red[i], 0)});
    p.push_back(dots);
    p.push_back({"cream applier: the cream mask on", {{s.cream_mask, faded_in(s.cream_mask)}}});
    p.push_back({"second shower: the cream off", {{s.cream_mask, faded_out(s.cream_mask)}}});
    // The slice's target has no end state of its own: the tool is held there until the scene takes
    // it or the stage ends. The longer wait of 3 s, 180 frames, gives the stage time to end before
    // the slice would be picked up again. The right slice works the same way.
    StagePlan left{"left cucumber slice on the left eye", {{s.left_eye_cucumber, never()}}};
    left.dropped_wait = 3.0;
    p.push_back(left);
    StagePlan right{"right cucumber slice on the right eye", {{s.right_eye_cucumber, never()}}};
    right.dropped_wait = 3.0;
    p.push_back(right);
    // With no targets the plan goes straight to the settling phase. Its 8 s leave room for the 6 s
    // the stage runs; the default 3 s would release the tool too early.
    StagePlan steamer{"steamer (ends 6 s after its first move)", {}};
    steamer.settle_seconds = 8.0;
    p.push_back(steamer);
    return p;
}

std::vector<StagePlan> hair_plans(Hair_Spa_Screen_Playarea& s) {
    std::vector<StagePlan> p;
    // never() keeps the tool rubbing after the lather is full, because the stage ends only on a
    // further touch.
    StagePlan shampoo{"shampoo: lather on the head, then once more when it is full",
                      {{s.shampoo_target, never()}}};
    p.push_back(shampoo);
    // The foam is touched by the scrub and not by the active box, so each target names s.scrub as
    // its contact and is aimed with the hand offset.
    StagePlan scrub{"scrub: foam over the hair", {}};
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        scrub.targets.push_back({s.soap_mask[i], scaling_to(s.soap_mask[i], 1), s.scrub});
    p.push_back(scrub);
    // The dust has to fade out fully before the tool goes on to the foam, while each foam patch
    // only has to start shrinking.
    StagePlan shower{"shower: dust and foam off, drops on",
                     {{s.hair_dust, faded_out(s.hair_dust)}}};
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        shower.targets.push_back({s.soap_mask[i], scaling_to(s.soap_mask[i], 0)});
    p.push_back(shower);
    StagePlan towel{"towel: the drops off", {}};
    for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j)
        towel.targets.push_back({s.water_drop[j], scaling_to(s.water_drop[j], 0)});
    p.push_back(towel);
    StagePlan dryer{"dryer (ends 6 s after its first move)", {}};
    dryer.settle_seconds = 8.0;
    p.push_back(dryer);
    return p;
}

std::vector<StagePlan> nail_plans(Nail_Spa_Playarea& s) {
    std::vector<StagePlan> p;
    StagePlan shampoo{
        "shampoo: lather on both hands, then the right hand once more when both are full",
        {{s.left_hand_target, scaling_to(s.left_lather, 1)},
         {s.right_hand_target, scaling_to(s.right_lather, 1)}}};
    // Both hands may be full once the targets are done, yet the right hand needs one more touch.
    // The settling phase returns to it every 40th move, up to four times in the default 3 s.
    shampoo.settle_on = s.right_hand_target;
    p.push_back(shampoo);
    StagePlan scrub{"scrub: foam over the hands", {}};
    for (int i = 1; i <= Nail_Spa_Playarea::kFoamCount; ++i)
        scrub.targets.push_back({s.soap_mask[i], scaling_to(s.soap_mask[i], 1), s.scrub});
    p.push_back(scrub);
    StagePlan shower{"shower: dirt and foam off, drops on",
                     {{s.left_hand_dirt, faded_out(s.left_hand_dirt)},
                      {s.right_hand_dirt, faded_out(s.right_hand_dirt)}}};
    // The tool is aimed at foam patch i, but the answer watched is drop i growing in. The loop
    // runs to kDropCount for both arrays, so each drop index needs a foam patch with the same
    // index.
    for (int i = 1; i <= Nail_Spa_Playarea::kDropCount; ++i)
        shower.targets.push_back({s.soap_mask[i], scaling_to(s.water_drop[i], 1)});
    p.push_back(shower);
    StagePlan towel{"towel: the drops off", {}};
    for (int j = 1; j <= Nail_Spa_Playarea::kDropCount; ++j)
        towel.targets.push_back({s.water_drop[j], scaling_to(s.water_drop[j], 0)});
    p.push_back(towel);
    // Fingertip 9 is aimed with the dust remover in hand as the contact, the others with the
    // active box.
    StagePlan dust{"dust remover: every fingertip", {}};
    for (int f = 1; f <= Nail_Spa_Playarea::kFingerCount; ++f)
        dust.targets.push_back(
            {s.finger_dust[f], scaling_to(s.finger_dust[f], 0), f == 9 ? s.dust_remover : nullptr});
    p.push_back(dust);
    StagePlan cutter{"nail cutter: every nail", {}};
    for (int f = 1; f <= Nail_Spa_Playarea::kFingerCount; ++f)
        cutter.targets.push_back({s.finger_nail[f], [n = s.finger_nail[f]] {
                                      // A cut nail is recognised by its x position being exactly
                                      // kCutAwayX, so the tool stays on the nail until it has been
                                      // put there.
                                      return n->position_x() == Nail_Spa_Playarea::kCutAwayX;
                                  }});
    p.push_back(cutter);
    return p;
}

// ---- the hub and the styling scenes -----------------------------------------

/// The hub's tiles (the hub's layout table).
constexpr Point kFaceTile{383, 807}, kHairTile{151, 802}, kMakeupTile{616, 804},
    kNailTile{151, 513}, kDressTile{383, 513}, kPhotoTile{619, 513};

void open_from_hub(Writer& w, Point tile, const char* what) {
    expect_screen<level_screen>("the activity hub");
    w.comment(std::string("hub: the ") + what + " tile, the activity opens 1 s later");
    // A screen takes touches only once it has been open a moment: the hub
    // may just have come back, and the activity takes its first touch after
    // the same pause.
    w.wait(lumetta::GameLayer::kSettleSeconds);
    // The hub stays up until the activity replaces it, so the wait ends when the top layer is no
    // longer the hub. Which activity came is for the caller to check with expect_screen().
    w.tap(tile);
    w.wait_until([] { return screen<level_screen>() == nullptr; }, 2.0);
    w.wait(lumetta::GameLayer::kSettleSeconds);
}

/// A tap on the centre of `node` once input is on and the node rests.
void tap_node(Writer& w, const Node* node) {
    // The node must be at rest because its centre is read after the wait; a moving button would be
    // tapped where it no longer is. On a timeout the tap is made all the same, and the caller's
    // own checks show whether it worked.
    w.wait_until([&] { return input_on() && !has_actions(node); }, 3.0);
    w.tap(whole(world_center(node)));
}

/// The activity overlay's menu button, the row opened first when it is not.
void overlay_menu(Writer& w, ::Setting_Playarea* overlay) {
    if (overlay == nullptr) return problem("no settings overlay");
    // Tapping the settings button while the row is open would not open it, so this step is left
    // out then.
    if (!overlay->panel_open) {
        w.comment("settings overlay: open the row");
        w.wait_until(input_on, 3.0);
        w.tap(whole(world_center(overlay->settings_button)));
    }
    w.comment("settings overlay: the menu button, the hub 0.5 s later");
    // The row's containers slide; the buttons answer again 1 s after a tap.
    w.wait_until(
        [&] {
            // Slots 1 to 5 are looked at and empty ones are skipped. The tap must wait for all of
            // them to stop and for slot 2 to be enabled, since the button's position is read next.
            for (int k = 1; k <= 5; ++k)
                if (overlay->button_menus[std::size_t(k)] != nullptr &&
                    has_actions(overlay->button_menus[std::size_t(k)]))
                    return false;
            return input_on() && overlay->button_menus[2]->is_enabled();
        },
        3.0);
    w.tap(whole(world_center(overlay->second_button)));
    w.wait_until([] { return screen<level_screen>() != nullptr; }, 2.0);
}

void makeup(Writer& w) {
    auto* m = expect_screen<Makeup_screen_playarea>("the makeup table");
    if (m == nullptr) return;
    using C = Makeup_screen_playarea;
    // Picks one item: opens the category, turns the side panel if needed and taps the thumbnail.
    // The category's button must be on the bar's current page, which is why the choices below come
    // in page order with the bar's next button between them.
    const auto choose = [&](C::Category c, int item, const char* what) {
        w.comment(std::string("makeup: ") + what);
        tap_node(w, m->category_buttons[std::size_t(c)]);
        if (m->open_category != c)
            problem(std::string("makeup: ") + what + ": the category did not open");
        // Items count from 1, and five of them fit on a page. Item 7 needs one page turn and is
        // then thumbnails[...][6]. Only one turn is ever made, so items past the second page
        // cannot be chosen here.
        if (item > 5) {
            tap_node(w, m->side_next_button);
            if (m->side_page != 1) problem("makeup: the side panel did not page");
        }
        tap_node(w, m->thumbnails[std::size_t(c)][std::size_t(item - 1)]);
        w.wait_until(input_on, 2.0);
    };
    w.marker("makeup");
    choose(C::lens, 2, "lens 2");
    choose(C::eye_lash, 3, "eye lash 3");
    w.comment("makeup: the category bar's next button (page 2)");
    tap_node(w, m->bar_next_button);
    choose(C::eye_shadow, 3, "eye shadow 3");
    choose(C::lipstick, 4, "lipstick 4");
    w.comment("makeup: the category bar's next button (page 3)");
    tap_node(w, m->bar_next_button);
    choose(C::blusher, 7, "blusher 7 (second page of the side panel)");
    // The choices are checked in the shared game state and not on the screen, because that is
    // where the picks are recorded.
    if (lumetta::lips_count != 4 || lumetta::change_lips != 1)
        problem("makeup: lipstick 4 was not chosen");
    if (lumetta::shadow_count != 3 || lumetta::blush_count != 7)
        problem("makeup: eye shadow 3 or blusher 7 missing");
    w.wait(0.5);
    w.marker("makeup-done");
    w.comment("makeup: the back key, to the hub");
    w.back();
}

void dressup(Writer& w) {
    auto* d = expect_screen<Dressup_playarea>("the wardrobe");
    if (d == nullptr) return;
    using C = Dressup_playarea;
    // Works as choose() in makeup() does, with the same five items a page: necklace 8 needs one
    // page turn and is index 7. The four categories used here are reached without paging the
    // category bar.
    const auto choose = [&](C::Category c, int item, const char* what) {
        w.comment(std::string("wardrobe: ") + what);
        tap_node(w, d->category_buttons[std::size_t(c)]);
        if (d->open_category != c)
            problem(std::string("wardrobe: ") + what + ": the category did not open");
        if (item > 5) {
            tap_node(w, d->side_next_button);
            if (d->side_page != 1) problem("wardrobe: the side panel did not page");
        }
        tap_node(w, d->thumbnails[std::size_t(c)][std::size_t(item - 1)]);
        w.wait_until(input_on, 2.0);
    };
    choose(C::dress, 3, "dress 3");
    choose(C::hair, 4, "hair 4");
    choose(C::shoe, 2, "shoes 2");
    choose(C::necklace, 8, "necklace 8 (second page of the side panel)");
    if (lumetta::dress_count != 3 || lumetta::change_dress != 1)
        problem("wardrobe: dress 3 was not chosen");
    w.wait(0.5);
    w.marker("wardrobe");
    // This scene is left by the overlay's menu button, while makeup() leaves by the back key, so
    // the script plays both ways out.
    overlay_menu(w, d->settings);
}

void photo(Writer& w) {
    auto* p = expect_screen<photo_view_playarea>("the photo view");
    if (p == nullptr) return;
    w.comment("photo view: two background changes");
    tap_node(w, p->bg_change_button);
    tap_node(w, p->bg_change_button);
    w.wait_until(input_on, 2.0);
    w.wait(0.5);
    // The count is expected to start at 0 for a newly opened photo view, so two changes make 2.
    if (p->background_number != 2) problem("photo view: the background did not change twice");
    w.marker("photo");
    w.comment("photo view: the camera; the picture is saved and the popup grows in");
    tap_node(w, p->camera_button);
    // The popup and its button appear only after the camera tap, and the popup then grows. Its
    // buttons can be aimed at only once it exists and has stopped moving.
    w.wait_until(
        [&] {
            return p->popup_layer != nullptr && p->menu_button != nullptr &&
                   !has_actions(p->popup_layer);
        },
        3.0);
    // After a timeout the pointer may still be null, and the taps below read the popup's buttons,
    // so the function stops here.
    if (p->menu_button == nullptr) return problem("photo view: no popup after the camera");
    w.wait(0.3);
    w.marker("popup");
    w.comment("popup: share on both networks, then the menu button to the hub");
    w.tap(whole(world_center(p->facebook_button)));
    w.tap(whole(world_center(p->twitter_button)));
    w.wait(0.3);
    w.tap(whole(world_center(p->menu_button)));
    if (screen<level_screen>() == nullptr)
        problem("photo view: the popup's menu button did not lead to the hub");
}

std::string generate() {
    testing_support::GameHarness h;
    Writer w(h);
    auto& d = engine::Director::instance();
    // Must be set before the first scene runs: frames of another length would make the waits in
    // the script wrong.
    d.set_animation_interval(kFrame);
    h.run_at_once(Loading_Screen::createScene());  // the script's time starts with the game

    w.comment(
        "loading screen: the back key asks for the exit dialog; the main menu comes after 10 s");
    w.wait(4.5);  // the title and the girl are in
    w.marker("loading");
    w.back();
    // The 10 s timer has been running since the start and 4.5 s of it are used, so about 5.5 s
    // remain; 11 s is only an upper limit.
    w.wait_until([] { return screen<HelloWorld>() != nullptr; }, 11.0);
    w.wait(1.2);  // the menu's zoom and its 1 s back-key delay
    w.marker("menu");

    w.comment("main menu: the language button, then language 4 once its buttons show (1 s)");
    // The points on the main menu and the language popup are written in here, not read from nodes.
    // They have to be changed by hand when those layouts change.
    w.tap({100, 200});
    w.wait(1.2);
    w.tap({180, 570});
    if (screen<HelloWorld>() == nullptr)
        problem("the language choice did not rebuild the main menu");
    w.wait(1.0);
    w.comment("main menu: the play button");
    w.tap({651, 495});
    if (screen<level_screen>() == nullptr) problem("play did not open the hub");
    w.wait(0.5);
    w.marker("hub");

    open_from_hub(w, kFaceTile, "face spa");
    if (auto* s = expect_screen<spa_screen_playarea>("the face spa")) {
        // The result is not needed: a failure has been counted as a problem, and the scene is left
        // for the hub either way so that the next activities can still be played.
        play_care(w, *s, face_plans(*s));
        w.wait(0.5);
        w.marker("face-spa");
        w.comment("face spa: the back key, to the hub");
        w.back();
    }

    open_from_hub(w, kHairTile, "hair spa");
    if (auto* s = expect_screen<Hair_Spa_Screen_Playarea>("the hair spa")) {
        play_care(w, *s, hair_plans(*s));
        w.wait(0.5);
        w.marker("hair-spa");
        overlay_menu(w, s->settings_overlay);
    }

    open_from_hub(w, kNailTile, "nail spa");
    if (auto* s = expect_screen<Nail_Spa_Playarea>("the nail spa")) {
        play_care(w, *s, nail_plans(*s));
        w.wait(0.5);
        w.marker("nail-spa");
        overlay_menu(w, s->settings_overlay);
    }

    open_from_hub(w, kMakeupTile, "makeup");
    makeup(w);
    open_from_hub(w, kDressTile, "dress-up");
    dressup(w);
    open_from_hub(w, kPhotoTile, "photo view");
    photo(w);
    w.comment("back in the hub");
    w.wait(1.0);
    return "# The whole makeover, as a player would play it. Written by lumetta-makeover-gen\n"
           "# from the running scenes; replay with lumetta-glowup --script FILE.\n" +
           w.text();
}

}  // namespace

// Exit codes: 0 for a script without problems, 1 when there were problems or the file could not be
// written, 2 for wrong arguments.
int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The variable is set before generate() builds any scene, so the art folder is known by
        // the time images are loaded. A trailing --assets without a folder falls through to the
        // usage message.
        if (a == "--assets" && i + 1 < argc) {
            ::setenv("LUMETTA_ART_DIR", argv[++i], 1);
        } else if (out.empty() && a.rfind("--", 0) != 0) {
            // Only the first plain argument is taken as the output; a second one, or an unknown
            // option, ends in the usage message.
            out = a;
        } else {
            std::fprintf(stderr, "usage: %s OUT.script [--assets DIR]\n", argv[0]);
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s OUT.script [--assets DIR]\n", argv[0]);
        return 2;
    }
    const std::string text = generate();
    std::FILE* f = std::fopen(out.c_str(), "wb");
    // fclose() is checked as well because buffered data may reach the disk only then, and a full
    // disk could first show up there.
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "makeover-gen: cannot write %s\n", out.c_str());
        return 1;
    }
    if (problems > 0) std::fprintf(stderr, "makeover-gen: %d problem(s), see above\n", problems);
    return problems > 0 ? 1 : 0;
}
