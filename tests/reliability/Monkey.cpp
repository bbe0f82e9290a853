/*
 * Plays the real game with random or replayed script commands, stops at the first broken rule and
 * cuts a failing run down to a short script. run_seed starts run_isolated, which forks a child
 * that calls run_in_process; there a Session makes commands, plays them through the director and
 * checks frames and events. The child writes commands, statistics and failure as text lines into a
 * pipe, and the parent combines them with the exit status and a deadline. After a failure, shrink
 * sends shorter candidates through run_isolated and keeps those that fail with the same kind.
 */
#include "tests/reliability/Monkey.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AdmobHelper.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/PictureSaver.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "scenes/care/CareScene.h"
#include "start/AppDelegate.h"
#include "tests/support/Child.h"
#include "tests/support/GameHarness.h"

namespace reliability {

namespace {

using desktop::ScriptCommand;
using Clock = std::chrono::steady_clock;

// Random points and clipped targets lie within this area, and NullView reports it as its frame
// size. The two must agree, or taps would miss part of the screen or fall outside it.
constexpr float kWidth = 768.0f;
constexpr float kHeight = 1024.0f;

// One-shot timers that put input back on: the screens' own re-enable
// callbacks, and the scene switches (every new screen starts with input on).
constexpr const char* kReenableKeys[] = {
    "set_touch_enable", "settouchenable_true", "goto_levelScreen", "Replace_scene",
    "spa_replace",      "hair_replace",        "nail_replace",     "makeup_replace",
    "dress_replace",    "photoview_replace",
};

// A view that draws nothing: the game's logic runs at full speed.
class NullView : public engine::View {
public:
    explicit NullView(const std::string& name) : View(name) {}
    engine::Size frame_size() const override { return {kWidth, kHeight}; }
    // Code that draws has to cope with a null renderer while this view is installed, and
    // read_frame gives an empty image, so a run with it can judge logic but not pixels.
    engine::Renderer* renderer() override { return nullptr; }
    void begin_frame() override {}
    void end_frame() override {}
    engine::Image read_frame() override { return {}; }
};

// Visits n itself first, then its children, depth first. The callback runs while child lists are
// being iterated, so it must not add or remove nodes.
void walk(engine::Node* n, const std::function<void(engine::Node*)>& fn) {
    fn(n);
    for (const auto& c : n->children()) walk(c.get(), fn);
}

// Counts n too: a scene with one layer that holds three sprites gives 5.
std::size_t count_nodes(const engine::Node* n) {
    std::size_t total = 1;
    for (const auto& c : n->children()) total += count_nodes(c.get());
    return total;
}

// A bounding box is expressed in the parent's coordinates, so it is the parent's transform, not
// the node's own, that takes it to world space. A node without a parent is the root and its box is
// used unchanged.
engine::Rect world_box(const engine::Node* n) {
    const engine::Rect box = n->bounding_box();
    return n->parent() != nullptr ? n->parent()->node_to_world_transform().apply(box) : box;
}

engine::Vec2 centre(const engine::Rect& r) { return {r.mid_x(), r.mid_y()}; }

// Coordinates are kept at hundredths so that the written script replays
// them exactly.
float round2(double v) { return static_cast<float>(std::round(v * 100.0) / 100.0); }
engine::Vec2 round2(engine::Vec2 p) { return {round2(p.x), round2(p.y)}; }

// Sets only the kind and the rounded point. The finger keeps its default, so callers that want the
// second finger change it on out.back() afterwards.
ScriptCommand point_command(ScriptCommand::Kind kind, engine::Vec2 p) {
    ScriptCommand c;
    c.kind = kind;
    c.from = round2(p);
    return c;
}

// Counts 60 frames to the second, so 30 frames become 0.5 s. shrink turns waits back into frames
// with the same factor; the two have to change together.
ScriptCommand wait_frames(long frames) {
    ScriptCommand c;
    c.kind = ScriptCommand::Wait;
    c.seconds = static_cast<double>(frames) / 60.0;
    return c;
}

// Delivers script commands to the real director, like the desktop player.
class DirectorHost : public desktop::DirectorInput {
public:
    /// The application object (its lifecycle calls).
    lumetta::AppDelegate* app = nullptr;
    void enter_background() override {
        if (app != nullptr) app->did_enter_background();
    }
    void enter_foreground() override {
        if (app != nullptr) app->will_enter_foreground();
    }
    // A replayed script may hold screenshot commands; they are accepted and do nothing here, since
    // a run is judged by its checks and not by pictures.
    void screenshot(const std::string&, int) override {}
    void quit() override { quit_requested = true; }
    bool quit_requested = false;
};

// Regular files under the art folders: no texture can come from elsewhere.
std::size_t art_files() {
    namespace fs = std::filesystem;
    // An error while walking ends that folder's count early without a throw. The total then comes
    // out lower, which makes the texture bound stricter, not looser.
    std::size_t n = 0;
    for (const std::string& dir : engine::FileUtils::instance().asset_dirs()) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            // A separate error code keeps one unreadable entry from ending the walk, whose loop
            // condition tests ec.
            std::error_code type_ec;
            if (it->is_regular_file(type_ec)) ++n;
        }
    }
    return n;
}

// One play-through: generate picks commands from what is on screen, execute plays and checks them.
// They are separate so that a replay can use execute alone. Options and statistics are held by
// reference and must outlive the session. The same seed gives the same commands only as long as
// the game shows the same targets, because the draws depend on them.
class Session {
public:
    // The memory bound is turned from MB into bytes by the shift: 512 becomes 536870912. The art
    // files are counted here, once, so the asset folders must be set up before a session is built.
    Session(const MonkeyOptions& options, MonkeyStats& stats)
        : options_(options),
          stats_(stats),
          rng_(options.seed),
          rss_bound_(rss_bound_mb(options) << 20),
          texture_bound_(art_files() + options.extra_textures) {}

    void set_app(lumetta::AppDelegate* app) { host_.app = app; }

    // Holds the first failure: the loops that call execute stop as soon as it is set, so a later
    // check cannot overwrite it.
    MonkeyFailure failure;

    // Runs one command to its end (or to the first failure); the scene is
    // checked after it when `check` (after the last command of an event).
    void execute(const ScriptCommand& c, long index, bool check = true) {
        // Stored before anything runs, because fail() stamps the failure with this index and
        // shrink cuts the script there.
        index_ = index;
        if (options_.before_command) options_.before_command(c, screen_);
        desktop::ScriptRunner runner({c}, engine::Director::instance().animation_interval());
        auto& d = engine::Director::instance();
        while (!failure.failed() && runner.run_until_frame(host_)) {
            // The runner still uses up a wait while the director stands still, so time spent in
            // the background passes without stepping the game or counting frames.
            if (!d.is_animating()) continue;  // in the background: no frame runs
            d.step_frame();
            ++stats_.frames;
            check_frame();
        }
        ++stats_.commands;
        if (check && !failure.failed()) check_event();
    }

    // The next random event, as one or more commands.
    void generate(Commands& out) {
        engine::Scene* scene = engine::Director::instance().running_scene();
        // This return does not count as an event. The loop in run_in_process still ends, because
        // check_event fails the run if there is no scene after that frame.
        if (scene == nullptr) {
            out.push_back(wait_frames(1));
            return;
        }
        // Collected anew for each event, since the rectangles are copies and go stale as soon as
        // nodes move or the scene changes.
        collect_targets(scene);
        auto* care = screen_layer<lumetta::CareScene>(scene);

        // Weights: tap a target, tap anywhere, drag, guided care drag, long
        // press, back, time jump, a lone touch phase, a touch the system
        // cancels, a second finger during a touch, a trip to the background.
        double w[11] = {40, 8, 14, 0, 5, 3, 9, 3, 2, 3, 1};
        if (care != nullptr) {  // mostly the tools, so that the stages move on
            w[0] = 15;
            w[1] = 4;
            w[3] = 45;
        }
        // Stay a while, then move on: the longer on one screen, the likelier back.
        // Care screens are played longer: their stages take many rubs.
        if (care != nullptr)
            w[5] = events_here_ > 300 ? 60 : 0.3;
        else if (events_here_ > 150)
            w[5] = 60;
        // pick_target would ask for an index between 0 and -1 on an empty list. Case 0 calls it
        // unchecked, so its weight must drop to 0; the other users test for an empty list
        // themselves.
        if (targets_.empty()) w[0] = 0;
        std::discrete_distribution<int> pick(std::begin(w), std::end(w));
        switch (pick(rng_)) {
            case 0:
                out.push_back(point_command(ScriptCommand::Tap, random_in(pick_target())));
                break;
            case 1:
                out.push_back(point_command(ScriptCommand::Tap, random_point()));
                break;
            case 2: {
                ScriptCommand c;
                c.kind = ScriptCommand::Drag;
                c.from = round2(any_point());
                c.to = round2(any_point());
                c.steps = uniform(1, 30);
                out.push_back(c);
                break;
            }
            case 3:
                guided_drag(*care, out);
                break;
            case 4:
                out.push_back(point_command(ScriptCommand::Down, any_point()));
                out.push_back(wait_frames(uniform(20, 150)));
                // The finger is lifted exactly where it went down. out.front() is that Down only
                // if the caller passes an empty list, as run_in_process does by clearing the
                // batch.
                out.push_back(point_command(ScriptCommand::Up, out.front().from));
                break;
            case 5: {
                ScriptCommand c;
                c.kind = ScriptCommand::Back;
                out.push_back(c);
                break;
            }
            case 6: {
                // Six waits in ten last up to 1 s, three last 1 to 3 s and one lasts 5 to 12 s,
                // long enough for slow timers and animations to run out.
                const int r = uniform(0, 9);
                out.push_back(wait_frames(r < 6   ? uniform(1, 60)
                                          : r < 9 ? uniform(60, 180)
                                                  : uniform(300, 720)));
                break;
            }
            case 7: {
                // Sent without its counterpart on purpose: the game gets a Move or Up with no Down
                // before it, or a Down that stays held into later events. One in five uses the
                // second finger.
                const int r = uniform(0, 3);
                const auto kind = r == 0   ? ScriptCommand::Down
                                  : r == 1 ? ScriptCommand::Move
                                  : r == 2 ? ScriptCommand::Up
                                           : ScriptCommand::Cancel;
                out.push_back(point_command(kind, any_point()));
                out.back().finger = uniform(0, 4) == 0 ? 1 : 0;
                break;
            }
            case 8: {  // a touch the system takes away (a call, a notification)
                engine::Vec2 at = any_point();
                out.push_back(point_command(ScriptCommand::Down, at));
                // The number of moves is drawn once, and 0 is possible, which cancels the touch
                // right after it began. The steps add up without clamping, so the path may leave
                // the screen.
                for (int i = uniform(0, 6); i > 0; --i) {
                    at = at + engine::Vec2{static_cast<float>(uniform_real(-40, 40)),
                                           static_cast<float>(uniform_real(-40, 40))};
                    out.push_back(point_command(ScriptCommand::Move, at));
                }
                out.push_back(point_command(ScriptCommand::Cancel, at));
                break;
            }
            case 9:
                two_fingers(out);
                break;
            default: {  // the player leaves the game a while and comes back
                ScriptCommand c;
                // Background and Foreground go into the same batch, so a generated event never
                // ends in the background, and the scene check after it sees the game running
                // again.
                c.kind = ScriptCommand::Background;
                out.push_back(c);
                out.push_back(wait_frames(uniform(1, 120)));
                c.kind = ScriptCommand::Foreground;
                out.push_back(c);
                break;
            }
        }
        ++stats_.events;
        // Feeds the back weight above; note_scene sets it to 0 when another scene takes over.
        ++events_here_;
    }

    // Call it after the application has launched and before the first command: it records the
    // first scene's baseline and fails at once if launching left no running scene.
    void start() {
        note_scene();
        check_event();
    }

private:
    template <class T>
    static T* screen_layer(engine::Scene* scene) {
        // The scene's first child is taken as the screen. The cast gives null when it is of
        // another type, which is how callers learn that no care screen is up.
        if (scene == nullptr || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front().get());
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double uniform_real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }

    engine::Vec2 random_point() {
        return {static_cast<float>(uniform_real(0, kWidth)),
                static_cast<float>(uniform_real(0, kHeight))};
    }
    engine::Vec2 random_in(const engine::Rect& r) {
        return {static_cast<float>(uniform_real(r.min_x(), r.max_x())),
                static_cast<float>(uniform_real(r.min_y(), r.max_y()))};
    }
    const engine::Rect& pick_target() {
        return targets_[static_cast<std::size_t>(
            uniform(0, static_cast<int>(targets_.size()) - 1))];
    }
    // A point on a target three times in four, else anywhere.
    engine::Vec2 any_point() {
        if (!targets_.empty() && uniform(0, 3) != 0) return random_in(pick_target());
        return random_point();
    }

    // What the running screen shows that a finger could aim at: sprites and
    // buttons on screen, not the full-screen backdrops.
    void collect_targets(engine::Scene* scene) {
        targets_.clear();
        walk(scene, [this](engine::Node* n) {
            const std::string_view kind = n->kind();
            if (kind != "Sprite" && kind != "MenuItem") return;
            engine::Rect b = world_box(n);
            // Boxes are clipped to the screen, so a random point inside a target can be touched
            // even when the sprite hangs over the edge. Slivers under 2 units either way are
            // dropped.
            const float x0 = std::max(b.min_x(), 0.0f), x1 = std::min(b.max_x(), kWidth);
            const float y0 = std::max(b.min_y(), 0.0f), y1 = std::min(b.max_y(), kHeight);
            if (x1 - x0 < 2.0f || y1 - y0 < 2.0f) return;
            // The limit is about 353,894 square units: a visible part of 768 by 480 counts as a
            // backdrop and is skipped, one of 600 by 500 stays.
            if ((x1 - x0) * (y1 - y0) > 0.45f * kWidth * kHeight) return;
            targets_.push_back({x0, y0, x1 - x0, y1 - y0});
        });
    }

    // Picks up the tool the care screen waits for and either rubs it over
    // one of the screen's targets (the targets are tried in turn, stage by
    // stage) or sweeps it across the screen.
    void guided_drag(lumetta::CareScene& care, Commands& out) {
        // Stages count from 1. A value outside 1 to stage_count() has no tool to look up, and the
        // drag then starts from a random point, as it does when the tool's box is empty.
        const int stage = care.tool_needto_use;
        engine::Vec2 start = any_point();
        engine::Vec2 tip_offset{};
        if (stage >= 1 && stage <= care.stage_count()) {
            const lumetta::CareScene::Tool& t = care.tool(stage);
            if (const engine::Node* box = t.pickup_box()) {
                const engine::Rect r = world_box(box);
                if (r.size.width > 0 && r.size.height > 0) start = centre(r);
            }
            // When the tip is placed relative to the tool, the offset is subtracted from the aim
            // below so that the tip, not the finger, meets the target. With an offset of (-60, 80)
            // and a target centred at (400, 500) the finger goes to (460, 420).
            if (t.tip != nullptr && t.tip_on_move.kind == lumetta::CareScene::Place::Kind::FromTool)
                tip_offset = t.tip_on_move.point;
        }
        out.push_back(point_command(ScriptCommand::Down, start));
        engine::Vec2 at = start;
        if (uniform(0, 3) != 0 && !targets_.empty()) {
            // A new stage or scene draws a random first target. Within one stage the counter
            // carries over from stroke to stroke, so later strokes go on to targets not yet rubbed
            // instead of starting over.
            if (rub_stage_ != stage || rub_scene_ != scene_id_) {
                rub_stage_ = stage;
                rub_scene_ = scene_id_;
                rub_next_ =
                    static_cast<std::size_t>(uniform(0, static_cast<int>(targets_.size()) - 1));
            }
            // Several targets in one stroke: some stages want every foam or
            // drop touched before they end.
            const int legs = uniform(0, 2) == 0 ? 1 : uniform(2, 10);
            for (int leg = 0; leg < legs; ++leg) {
                // The list is rebuilt for each event and may have shrunk since the last stroke, so
                // the running counter is wrapped: 7 with five targets picks index 2.
                const engine::Rect& target = targets_[rub_next_++ % targets_.size()];
                const engine::Vec2 finger = centre(target) - tip_offset;
                // A single target gets one long rub of 30 to 160 moves; with several, each gets 6
                // to 30, which keeps the stroke at 300 moves or fewer.
                const int moves = legs == 1 ? uniform(30, 160) : uniform(6, 30);
                for (int i = 0; i < moves; ++i) {
                    const engine::Vec2 jitter{static_cast<float>(uniform_real(-4, 4)),
                                              static_cast<float>(uniform_real(-4, 4))};
                    at = finger + jitter;
                    out.push_back(point_command(ScriptCommand::Move, at));
                }
            }
        } else {
            const int legs = uniform(1, 6);
            for (int leg = 0; leg < legs; ++leg) {
                const engine::Vec2 to = any_point();
                const int steps = uniform(2, 8);
                for (int i = 1; i <= steps; ++i) {
                    // Runs from 1/steps to 1, so four steps go 0.25, 0.5, 0.75, 1 and the last one
                    // lands on the leg's end, where the next leg starts.
                    const float f = static_cast<float>(i) / static_cast<float>(steps);
                    out.push_back(point_command(ScriptCommand::Move, at + (to - at) * f));
                }
                at = to;
            }
        }
        out.push_back(point_command(ScriptCommand::Up, at));
    }

    // A first finger down (on the tool a care screen waits for, if any), a
    // second one down beside it, both moving, then each let go or cancelled
    // in either order.
    void two_fingers(Commands& out) {
        engine::Vec2 first = any_point();
        if (auto* care =
                screen_layer<lumetta::CareScene>(engine::Director::instance().running_scene())) {
            const int stage = care->tool_needto_use;
            if (stage >= 1 && stage <= care->stage_count()) {
                if (const engine::Node* box = care->tool(stage).pickup_box()) {
                    const engine::Rect r = world_box(box);
                    if (r.size.width > 0 && r.size.height > 0) first = centre(r);
                }
            }
        }
        engine::Vec2 second = any_point();
        out.push_back(point_command(ScriptCommand::Down, first));
        auto second_finger = [&out](ScriptCommand::Kind kind, engine::Vec2 p) {
            out.push_back(point_command(kind, p));
            out.back().finger = 1;
        };
        second_finger(ScriptCommand::Down, second);
        for (int i = uniform(1, 12); i > 0; --i) {
            // Both fingers drift a tenth of the way to a new random point: an x of 100 with a draw
            // of 700 becomes 160. Only one of them is sent per turn, so the other's drift shows up
            // in its next Move or when it ends.
            first = any_point() * 0.1f + first * 0.9f;
            second = any_point() * 0.1f + second * 0.9f;
            if (uniform(0, 1) == 0)
                out.push_back(point_command(ScriptCommand::Move, first));
            else
                second_finger(ScriptCommand::Move, second);
        }
        // The second finger is cancelled one time in four and the first one time in six; otherwise
        // they lift normally.
        const auto end_second = uniform(0, 3) == 0 ? ScriptCommand::Cancel : ScriptCommand::Up;
        const auto end_first = uniform(0, 5) == 0 ? ScriptCommand::Cancel : ScriptCommand::Up;
        if (uniform(0, 1) == 0) {
            second_finger(end_second, second);
            out.push_back(point_command(end_first, first));
        } else {
            out.push_back(point_command(end_first, first));
            second_finger(end_second, second);
        }
    }

    bool reenable_pending(engine::Scene* scene) const {
        bool pending = false;
        walk(scene, [&pending](engine::Node* n) {
            // walk cannot stop early, so once a timer is found the remaining nodes return at once.
            if (pending) return;
            for (const char* key : kReenableKeys) {
                if (n->is_scheduled(key)) {
                    pending = true;
                    return;
                }
            }
        });
        return pending;
    }

    // kind must be a single word without spaces: the child sends it as a field that the parent
    // reads with >>, and shrink compares it to decide whether a shorter script still fails in the
    // same way.
    void fail(const char* kind, std::string message) {
        failure.kind = kind;
        failure.message = std::move(message);
        failure.command = index_;
    }

    void note_scene() {
        engine::Scene* scene = engine::Director::instance().running_scene();
        // Scenes are told apart by id and not by address, since a new scene may be allocated where
        // an old one was freed.
        if (scene == nullptr || scene->id() == scene_id_) return;
        scene_id_ = scene->id();
        events_here_ = 0;
        // The node count at first sight is the yardstick for growth in check_event. Taking it
        // again later in the same scene would hide a leak of nodes.
        baseline_nodes_ = count_nodes(scene);
        if (!scene->children().empty()) screen_ = scene->children().front()->class_name();
        stats_.screens.insert(screen_);
    }

    void check_frame() {
        auto& d = engine::Director::instance();
        note_scene();
        const double now = d.elapsed();
        stats_.game_seconds = now;
        if (d.event_dispatcher().is_enabled()) {
            off_since_ = -1;
            return;
        }
        // Starts the clock at the first frame found with input off. The clock goes on across a
        // scene change and is cleared only when a frame finds input on again.
        if (off_since_ < 0) off_since_ = now;
        const double off = now - off_since_;
        // Two limits apply: past the first, a lock fails only if no node has a re-enable timer
        // scheduled; with one pending, it may last until the second, longer limit. The tiny margin
        // keeps rounding in the summed frame times from failing a lock of exactly the allowed
        // length.
        if (off > options_.max_lock_seconds + 1e-9) {
            engine::Scene* scene = d.running_scene();
            char text[200];
            if (scene == nullptr || !reenable_pending(scene)) {
                std::snprintf(text, sizeof text,
                              "input off for %.2f s in %s with no re-enable pending", off,
                              screen_.c_str());
                fail("input", text);
            } else if (off > options_.max_lock_with_pending_seconds) {
                std::snprintf(text, sizeof text, "input off for %.2f s in %s", off,
                              screen_.c_str());
                fail("input", text);
            }
        }
    }

    void check_event() {
        engine::Scene* scene = engine::Director::instance().running_scene();
        if (scene == nullptr) {
            fail("nodes", "no running scene");
            return;
        }
        note_scene();
        const std::size_t n = count_nodes(scene);
        stats_.max_nodes = std::max(stats_.max_nodes, n);
        // Twice the starting count plus a fixed allowance, so that small scenes have room for
        // effects: a scene that began with 60 nodes may hold 320.
        const std::size_t bound = 2 * baseline_nodes_ + 200;
        if (n > bound) {
            fail("nodes", screen_ + " grew from " + std::to_string(baseline_nodes_) + " to " +
                              std::to_string(n) + " nodes (bound " + std::to_string(bound) + ")");
            return;
        }
        const std::size_t textures = engine::TextureCache::instance().size();
        stats_.max_textures = std::max(stats_.max_textures, textures);
        if (textures > texture_bound_) {
            fail("textures", std::to_string(textures) + " textures alive in " + screen_ +
                                 " (bound " + std::to_string(texture_bound_) +
                                 ": the art's files and a few render targets)");
            return;
        }
        // Reading the resident size costs a system call: every few events.
        if (++events_checked_ % 16 == 1) {
            const std::size_t rss = resident_bytes();
            stats_.max_rss_mb = std::max(stats_.max_rss_mb, rss >> 20);
            if (rss > rss_bound_) {
                fail("memory", "resident memory reached " + std::to_string(rss >> 20) + " MB in " +
                                   screen_ + " (bound " + std::to_string(rss_bound_ >> 20) +
                                   " MB)");
                return;
            }
        }
        if (auto* care = screen_layer<lumetta::CareScene>(scene)) {
            auto& best = stats_.care_stages[screen_];
            // The stage waited for is one past the last finished one, hence the minus 1. The
            // maximum is kept because a later visit to the same screen may get less far.
            best.first = std::max(best.first, care->tool_needto_use - 1);
            best.second = care->stage_count();
        }
    }

    const MonkeyOptions& options_;
    MonkeyStats& stats_;
    std::mt19937 rng_;
    DirectorHost host_;
    std::vector<engine::Rect> targets_;
    std::uint64_t scene_id_ = 0;
    std::string screen_;
    std::size_t baseline_nodes_ = 0;
    long events_here_ = 0;
    // A negative value means that input is on.
    double off_since_ = -1;
    long index_ = -1;
    // No valid stage equals -1, so the first guided stroke draws its starting target.
    int rub_stage_ = -1;
    std::uint64_t rub_scene_ = 0;
    std::size_t rub_next_ = 0;
    std::size_t rss_bound_;
    std::size_t texture_bound_;
    long events_checked_ = 0;
};

std::string describe_status(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    return "ended with status " + std::to_string(status);
}

// Gives text such as "spa:3/5,nail:0/4". An empty map becomes "-" because the child's statistics
// line is split at spaces, and an empty field would go missing there. Screen names must therefore
// hold no space, comma or colon.
std::string join_stages(const std::map<std::string, std::pair<int, int>>& m) {
    std::string out;
    for (const auto& [screen, st] : m)
        out += (out.empty() ? "" : ",") + screen + ":" + std::to_string(st.first) + "/" +
               std::to_string(st.second);
    return out.empty() ? "-" : out;
}

std::map<std::string, std::pair<int, int>> split_stages(const std::string& s) {
    std::map<std::string, std::pair<int, int>> out;
    if (s == "-") return out;
    std::stringstream in(s);
    for (std::string x; std::getline(in, x, ',');) {
        int done = 0, total = 0;
        // Entries without a colon or without two numbers are skipped, so a damaged line costs one
        // screen's figures and not the whole result.
        const auto colon = x.find(':');
        if (colon == std::string::npos ||
            std::sscanf(x.c_str() + colon + 1, "%d/%d", &done, &total) != 2)
            continue;
        out[x.substr(0, colon)] = {done, total};
    }
    return out;
}

// Uses the same "-" for an empty set as join_stages, and for the same reason; split turns it back
// into an empty set.
std::string join(const std::set<std::string>& s) {
    std::string out;
    for (const auto& x : s) out += (out.empty() ? "" : ",") + x;
    return out.empty() ? "-" : out;
}

std::set<std::string> split(const std::string& s) {
    std::set<std::string> out;
    if (s == "-") return out;
    std::stringstream in(s);
    for (std::string x; std::getline(in, x, ',');) out.insert(x);
    return out;
}

}  // namespace

double deadline_for(const MonkeyOptions& options) {
    if (options.deadline_seconds > 0) return options.deadline_seconds;
    // Two minutes plus 20 ms for each event: 10,000 events give 320 s. A negative event count is
    // treated as 0.
    return 120.0 + 0.02 * static_cast<double>(std::max(options.events, 0L));
}

// A bound set in the options wins. GCC announces the address sanitizer with a macro and Clang
// through __has_feature; the latter is tested in a nested block because a preprocessor without it
// could not parse the expression.
std::size_t rss_bound_mb(const MonkeyOptions& options) {
    if (options.max_rss_mb > 0) return options.max_rss_mb;
#if defined(__SANITIZE_ADDRESS__)
    return 2048;  // the address sanitizer's shadow memory and quarantine
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 2048;
#else
    return 512;
#endif
#else
    return 512;
#endif
}

std::size_t resident_bytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    // The first two numbers in statm are the total and the resident size, counted in pages: 25,000
    // resident pages of 4096 bytes give 102,400,000 bytes. When the file cannot be read the result
    // is 0, which passes the memory check.
    unsigned long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Fits a straight line through the samples in the last share of the x range and returns its slope
// times the x span they cover, so one noisy sample weighs little. Samples must be in rising x
// order. With (0,100), (10,120), (20,121), (30,122) and a share of 0.7, x from 9 on counts: the
// slope is 0.1 over a span of 20, so the growth is 2, and the jump at the start is left out.
double settled_growth_mib(const std::vector<std::pair<double, double>>& samples, double share) {
    if (samples.empty()) return 0.0;
    const double last = samples.back().first;
    const double from = last - share * (last - samples.front().first);
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, first = last;
    for (const auto& [x, y] : samples) {
        if (x < from) continue;
        first = std::min(first, x);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    // Two points would fit any line exactly, and d is 0 when the x values are all the same, which
    // would divide by zero.
    if (n < 3 || d <= 0) return 0.0;
    return (n * sxy - sx * sy) / d * (last - first);
}

// The factory is shared by the whole process and matters only when a view is created, so it has to
// be installed before the application launches. run_in_process takes it out again at the end.
void install_null_view(bool on) {
    if (!on) {
        engine::View::set_factory(nullptr);
        return;
    }
    engine::View::set_factory([](const std::string& name) -> std::unique_ptr<engine::View> {
        return std::make_unique<NullView>(name);
    });
}

// Spelled as class_name() of a scene's first child, the form in which note_scene collects names,
// so they can be compared with stats.screens.
const std::vector<std::string>& all_screens() {
    static const std::vector<std::string> screens = {
        "Loading_Screen",
        "HelloWorld",
        "level_screen",
        "spa_screen_playarea",
        "Hair_Spa_Screen_Playarea",
        "Nail_Spa_Playarea",
        "Makeup_screen_playarea",
        "Dressup_playarea",
        "photo_view_playarea",
    };
    return screens;
}

MonkeyFailure run_in_process(const MonkeyOptions& options, const Commands* replay,
                             MonkeyStats& stats,
                             const std::function<void(const ScriptCommand&)>& on_command) {
    const auto started = Clock::now();
    MonkeyFailure failure;
    {
        // The inner block ends the harness before the wall-clock time is taken, so its teardown is
        // included. The harness comes first because the session reads the asset folders and the
        // recorders are capped just below.
        testing_support::GameHarness harness;
        if (!options.render) install_null_view(true);
        // What the harness records for tests is capped: a long run must
        // show the game's memory, not the harness's.
        engine::Trace::instance().set_capture_limit(options.recording_cap);
        if (auto* audio = engine::Audio::instance().recorder())
            audio->set_call_limit(options.recording_cap);
        if (auto* host = lumetta::host_recorder()) host->set_call_limit(options.recording_cap);
        // The game's effects draw from their own generator; seeding it from the same option keeps
        // a replay on the path of the run it came from.
        engine::random::seed_effects(options.seed);
        Session session(options, stats);
        try {
            // Lives inside the try block, so it is destroyed after the pictures are finished and
            // the director is reset, but before the session that points to it.
            lumetta::AppDelegate app;
            session.set_app(&app);
            app.did_finish_launching();
            session.start();
            if (replay != nullptr) {
                // A replay ignores options.events and checks the scene after each command, as
                // execute does by default, so it may notice a fault a few commands earlier than
                // the generated run did.
                for (std::size_t i = 0; i < replay->size() && !session.failure.failed(); ++i) {
                    if (on_command) on_command((*replay)[i]);
                    session.execute((*replay)[i], static_cast<long>(i));
                }
            } else {
                long index = 0;
                Commands batch;
                while (stats.events < options.events && !session.failure.failed()) {
                    batch.clear();
                    session.generate(batch);
                    for (std::size_t k = 0; k < batch.size(); ++k) {
                        const ScriptCommand& c = batch[k];
                        if (on_command) on_command(c);
                        // The index runs on across batches and so matches the order in which
                        // on_command saw the commands. The scene is checked only after the last
                        // command of a batch, when a touch sequence is complete.
                        session.execute(c, index++, k + 1 == batch.size());
                        if (session.failure.failed()) break;
                    }
                }
            }
            failure = session.failure;
            engine::PictureSaver::instance().finish_all();
            engine::Director::instance().reset();
        } catch (const std::exception& e) {
            failure.kind = "exception";
            failure.message = e.what();
        }
        install_null_view(false);
        engine::Trace::instance().set_capture_limit(0);
    }
    stats.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return failure;
}

// The game runs in a forked child so that a crash, a sanitizer abort, a leak report or a hang
// becomes a result in the parent instead of ending the whole test program.
IsolatedRun run_isolated(const MonkeyOptions& options, const Commands* replay, bool quiet) {
    IsolatedRun result;
    int fds[2];
    if (::pipe(fds) != 0) {
        result.failure = {"crash", "cannot create a pipe", -1};
        return result;
    }
    const pid_t pid = testing_support::fork_alone();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        result.failure = {"crash", "cannot fork", -1};
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Only the standard streams are silenced, since shrink makes many runs. The report has its
        // own pipe and gets through either way.
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::close(null);
            }
        }
        std::FILE* out = ::fdopen(fds[1], "w");
        MonkeyStats stats;
        // The callback runs before the command is played, so the last "C" line the parent receives
        // names the command that was under way when the child died.
        const MonkeyFailure f =
            run_in_process(options, replay, stats, [out](const ScriptCommand& c) {
                std::fprintf(out, "C %s\n", format_command(c).c_str());
                std::fflush(out);  // a crash must not lose the command that caused it
            });
        // The order of the fields must match the extraction in take_line. The failure message is
        // the last field of its own line because it may contain spaces.
        std::fprintf(out, "S %ld %ld %lld %.6f %.6f %zu %zu %zu %s %s\n", stats.events,
                     stats.commands, stats.frames, stats.game_seconds, stats.wall_seconds,
                     stats.max_nodes, stats.max_rss_mb, stats.max_textures,
                     join(stats.screens).c_str(), join_stages(stats.care_stages).c_str());
        if (f.failed())
            std::fprintf(out, "F %s %ld %s\n", f.kind.c_str(), f.command, f.message.c_str());
        // Tells the parent that play ended normally. A bad exit code after this line means a leak,
        // one without it a crash.
        std::fprintf(out, "END\n");
        std::fclose(out);
        // Normal exit: the leak checker runs now and reports through the exit code.
        std::exit(0);
    }
    ::close(fds[1]);
    const std::size_t resident_at_start = resident_bytes();
    const auto started = Clock::now();
    const double deadline = deadline_for(options);
    auto seconds = [&started] {
        return std::chrono::duration<double>(Clock::now() - started).count();
    };
    bool ended = false, hung = false;
    std::string error, pending;
    // The commands the child started go to a temporary file, not memory: a
    // long seed plays tens of millions. Only a failed run reads them back.
    std::FILE* started_log = std::tmpfile();
    long started_commands = 0;
    // Lines are read where they lie: the tens of thousands of a seed cost no
    // allocation each (under the address sanitizer, every freed block waits
    // in its quarantine, and the harness would grow seed after seed).
    auto take_line = [&](std::string_view s) {
        // s points into the pending buffer and is valid only for this call, so whatever is kept
        // has to be copied out or written to the log.
        if (s.substr(0, 2) == "C ") {
            if (started_log != nullptr) {
                std::fwrite(s.data() + 2, 1, s.size() - 2, started_log);
                std::fputc('\n', started_log);
            } else {
                // Without a temporary file the commands are parsed and kept in memory right away,
                // so a failure can still be replayed.
                Commands one;
                if (desktop::parse_script(s.substr(2), one, error) && one.size() == 1)
                    result.commands.push_back(one[0]);
            }
            ++started_commands;
            // run_seed derives the replay deadline for a hang from this time.
            result.seconds_to_last_command = seconds();
        } else if (s.substr(0, 2) == "S ") {
            std::istringstream f{std::string(s.substr(2))};
            std::string screens, finished;
            f >> result.stats.events >> result.stats.commands >> result.stats.frames >>
                result.stats.game_seconds >> result.stats.wall_seconds >> result.stats.max_nodes >>
                result.stats.max_rss_mb >> result.stats.max_textures >> screens >> finished;
            result.stats.screens = split(screens);
            result.stats.care_stages = split_stages(finished);
        } else if (s.substr(0, 2) == "F ") {
            std::istringstream f{std::string(s.substr(2))};
            f >> result.failure.kind >> result.failure.command;
            std::getline(f, result.failure.message);
            if (!result.failure.message.empty() && result.failure.message.front() == ' ')
                result.failure.message.erase(0, 1);
        } else if (s == "END") {
            ended = true;
        }
    };
    // Reads the child's lines until it closes the pipe, or kills it at the
    // deadline: a hang is a result like a crash.
    char buf[1 << 14];
    for (;;) {
        const double left = deadline - seconds();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            hung = true;
            break;
        }
        pollfd pfd{fds[0], POLLIN, 0};
        // Waits at most about a second, so the deadline is looked at again even when the child is
        // silent. The extra millisecond keeps the timeout from becoming 0, which would spin during
        // the last moments.
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::min(left, 1.0) * 1000.0) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        // A read may end in the middle of a line. Complete lines are handled and removed in one go
        // after the loop, while the views into the buffer are no longer used, and the rest waits
        // for the next read.
        std::size_t from = 0;
        for (std::size_t nl; (nl = pending.find('\n', from)) != std::string::npos; from = nl + 1)
            take_line(std::string_view(pending).substr(from, nl - from));
        pending.erase(0, from);
    }
    ::close(fds[0]);
    // Measures this process, not the child, and may be negative; both sizes are made double first
    // because an unsigned difference would wrap.
    result.stats.harness_growth_mib =
        (double(resident_bytes()) - double(resident_at_start)) / (1024.0 * 1024.0);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean_exit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The order of these cases matters. A failure the child reported itself comes first, as it is
    // the most exact. A hang is tested before the exit status, because the kill at the deadline
    // also makes the exit unclean. The blamed command is the last one started, so 12 started
    // commands give index 11; -1 means that play was already over.
    if (hung && !result.failure.failed()) {
        char text[200];
        std::snprintf(text, sizeof text, "no end after %.0f s of wall-clock time (%s)", deadline,
                      ended ? "on its way out" : "in the last command it started");
        result.failure = {"hang", text, ended ? -1 : started_commands - 1};
    } else if (!result.failure.failed() && !clean_exit) {
        // Died mid-run (crash, sanitizer report) or at exit (leak report).
        result.failure.kind = ended ? "leak" : "crash";
        result.failure.message = "the game process " + describe_status(status);
        result.failure.command = ended ? -1 : started_commands - 1;
    } else if (!result.failure.failed()) {
        // Coverage is judged only when nothing else failed, since a run cut short would miss
        // screens for that reason alone.
        std::string missed;
        for (const std::string& screen : options.required_screens)
            if (result.stats.screens.count(screen) == 0)
                missed += (missed.empty() ? "" : ", ") + screen;
        if (!missed.empty())
            result.failure = {"coverage",
                              "never reached " + missed + " in " +
                                  std::to_string(result.stats.events) + " events",
                              -1};
    }
    if (started_log != nullptr) {
        if (result.failure.failed()) {
            std::rewind(started_log);
            char* line = nullptr;
            std::size_t cap = 0;
            // getline reuses and enlarges a single buffer, which comes from malloc and is
            // therefore released with free after the loop.
            for (ssize_t n; (n = ::getline(&line, &cap, started_log)) > 0;) {
                Commands one;
                if (desktop::parse_script(std::string(line, static_cast<std::size_t>(n)), one,
                                          error) &&
                    one.size() == 1)
                    result.commands.push_back(one[0]);
            }
            std::free(line);
        }
        std::fclose(started_log);
    }
    return result;
}

// Works on its own copy of the commands. A candidate replaces the current list only after a replay
// has failed with the same kind. Both limits are checked between replays, so the last one may run
// past the time limit.
Commands shrink(const MonkeyOptions& options, Commands commands, const MonkeyFailure& failure,
                const ShrinkLimits& limits, int* attempts_out) {
    const auto started = Clock::now();
    int attempts = 0;
    // Keeps everything up to and including the failing command: index 11 leaves 12 commands. With
    // -1, a failure tied to no command, the list stays whole.
    auto truncate = [&commands](long at) {
        if (at >= 0 && static_cast<std::size_t>(at) + 1 < commands.size())
            commands.resize(static_cast<std::size_t>(at) + 1);
    };
    truncate(failure.command);
    auto out_of_budget = [&] {
        return attempts >= limits.max_attempts ||
               std::chrono::duration<double>(Clock::now() - started).count() > limits.max_seconds;
    };
    // Still fails the same way without commands [from, from + n)?
    auto try_without = [&](std::size_t from, std::size_t n) {
        Commands candidate;
        candidate.reserve(commands.size() - n);
        candidate.insert(candidate.end(), commands.begin(),
                         commands.begin() + static_cast<long>(from));
        candidate.insert(candidate.end(), commands.begin() + static_cast<long>(from + n),
                         commands.end());
        ++attempts;
        const IsolatedRun r = run_isolated(options, &candidate, true);
        // Compares the kind alone, because messages carry figures and screen names that change as
        // the script gets shorter.
        if (r.failure.kind != failure.kind) return false;
        commands = std::move(candidate);
        truncate(r.failure.command);
        return true;
    };
    // Deletes chunks of commands, halving the chunk when none can go.
    auto delete_chunks = [&] {
        std::size_t chunk = commands.size() / 2;
        while (chunk >= 1 && !out_of_budget()) {
            bool removed = false;
            // After a successful cut i stays put, since the commands that followed have moved into
            // its place; after a failed one it skips the chunk. Truncation can also shorten the
            // list, so the size is read again on each turn.
            for (std::size_t i = 0; i < commands.size() && !out_of_budget();) {
                const std::size_t n = std::min(chunk, commands.size() - i);
                if (try_without(i, n))
                    removed = true;
                else
                    i += n;
            }
            // A pass that removed something is repeated with the same size, capped at half of what
            // is left, because one removal may make another possible. Halving starts only after a
            // pass without success, and a fruitless pass with single commands ends the search.
            if (removed)
                chunk = std::max<std::size_t>(1, std::min(chunk, commands.size() / 2));
            else if (chunk == 1)
                break;
            else
                chunk /= 2;
        }
    };
    // Turns each command into a wait as long as it is (many faults need only
    // time to pass and a few touches), merging neighbouring waits.
    auto into_waits = [&] {
        for (std::size_t i = 0; i < commands.size() && !out_of_budget(); ++i) {
            const ScriptCommand& c = commands[i];
            if (c.kind == ScriptCommand::Wait) continue;
            // The wait keeps later commands at about the same moment in the game: a drag of 10
            // steps becomes 11 frames, any other command 1.
            const long frames = c.kind == ScriptCommand::Drag ? c.steps + 1 : 1;
            Commands candidate = commands;
            candidate[i] = wait_frames(frames);
            Commands merged;
            for (const auto& x : candidate) {
                if (x.kind == ScriptCommand::Wait && !merged.empty() &&
                    merged.back().kind == ScriptCommand::Wait) {
                    // Adds whole frames instead of seconds, so repeated merging gathers no
                    // rounding error: 0.5 s and 0.25 s give 30 + 15 = 45 frames.
                    merged.back() = wait_frames(std::llround(merged.back().seconds * 60.0) +
                                                std::llround(x.seconds * 60.0));
                } else {
                    merged.push_back(x);
                }
            }
            ++attempts;
            const IsolatedRun r = run_isolated(options, &merged, true);
            if (r.failure.kind != failure.kind) continue;
            commands = std::move(merged);
            truncate(r.failure.command);
            // Merging and truncating shift the later positions, so the scan goes back to the
            // front. It still ends, because a success leaves fewer commands that are not waits.
            i = 0;
        }
    };
    delete_chunks();
    into_waits();
    // Waits that replaced real commands may turn out to be unneeded, so chunks are tried once
    // more.
    delete_chunks();
    if (attempts_out != nullptr) *attempts_out = attempts;
    return commands;
}

MonkeyFailure run_seed(const MonkeyOptions& options, const std::string& script_dir,
                       MonkeyStats& stats, std::string& script_path) {
    IsolatedRun run = run_isolated(options, nullptr, false);
    stats = run.stats;
    script_path.clear();
    // On success script_path stays empty, which tells the caller that no script was written.
    if (!run.failure.failed()) return {};
    std::fprintf(stderr, "monkey: seed %u FAILED at command %ld of %zu: %s: %s\n", options.seed,
                 run.failure.command, run.commands.size(), run.failure.kind.c_str(),
                 run.failure.message.c_str());
    script_path = script_dir + "/monkey-seed-" + std::to_string(options.seed) + ".txt";
    std::ostringstream header;
    header << "Random player, seed " << options.seed << ", " << options.events
           << " events: " << run.failure.kind << " failure: ";
    Commands script = run.commands;
    if (run.failure.kind == "coverage") {
        // Every command bears on which screens a run reaches: kept whole.
        header << run.failure.message << "\nthe whole run (" << script.size()
               << " commands; not shrunk)\n";
    } else {
        // A hung replay costs its whole deadline: replays get a deadline
        // from how long the first run took to reach the hang.
        MonkeyOptions replay = options;
        // A hang first reached after 8 s gives replays 2 * 8 + 5 = 21 s, but never more than the
        // normal deadline.
        if (run.failure.kind == "hang")
            replay.deadline_seconds =
                std::min(deadline_for(options), 2.0 * run.seconds_to_last_command + 5.0);
        int attempts = 0;
        script = shrink(replay, run.commands, run.failure, ShrinkLimits{}, &attempts);
        // The shrunk script's own failure message.
        const IsolatedRun check = run_isolated(replay, &script, true);
        // If the last replay does not fail in the same way, its message would not fit, and the
        // first run's message is shown instead.
        const MonkeyFailure& shown =
            check.failure.kind == run.failure.kind ? check.failure : run.failure;
        header << shown.message << "\nshrunk from " << run.commands.size() << " to "
               << script.size() << " commands in " << attempts << " replays\n";
    }
    header << "replay: lumetta-monkey --replay THIS_FILE   or   lumetta-glowup --headless --script "
              "THIS_FILE";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is printed.
    std::ofstream(script_path) << format_script(script, header.str());
    std::fprintf(stderr, "monkey: seed %u: %s script (%zu commands): %s\n", options.seed,
                 run.failure.kind == "coverage" ? "the whole" : "shortest reproducing",
                 script.size(), script_path.c_str());
    // The first run's failure is returned, so its command index refers to the full run and not to
    // the shrunk script in the file.
    return run.failure;
}

}  // namespace reliability
